// The process-wide memo of generated pictures and clips, and the background threads that fill it
// ahead of the scenes that need it.
#include "app/art/art_cache.h"

#include <atomic>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace app {

namespace {

template <class T>
class Memo {
public:
    // Made once: the first caller makes it (without holding the lock, so a generator may build on
    // another cached piece of art and other threads may make other pieces meanwhile); later callers
    // wait for that result.
    T get(const std::string& name, const std::function<T()>& make) {
        std::promise<T> promise;
        std::shared_future<T> result;
        bool mine = false;
        {
            std::lock_guard lock(mutex_);
            auto it = made_.find(name);
            if (it == made_.end()) {
                result = promise.get_future().share();
                made_.emplace(name, result);
                mine = true;
            } else {
                result = it->second;
            }
        }
        if (mine) {
            try {
                promise.set_value(make());
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        }
        return result.get();
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::shared_future<T>, std::less<>> made_;
};

// Each piece is kept once, as the shared picture or clip that every device's bank hands out.
template <class T>
using Ref = std::shared_ptr<const T>;

template <class T>
Memo<Ref<T>>& memo() {
    static Memo<Ref<T>> m;
    return m;
}

// The piece of that name, made by `make` when no one has made it yet.
template <class T>
Ref<T> made(const std::string& name, const std::function<T()>& make) {
    return memo<T>().get(name, [&name, &make] {
        T piece = make();
        if (piece.name.empty()) piece.name = name;
        return std::make_shared<const T>(std::move(piece));
    });
}

// Every generator registered in the process, by name (the first registration holds: they depend on
// the name alone), in registration order for the background threads.
template <class T>
struct Generators {
    std::mutex mutex;
    std::map<std::string, std::function<T()>, std::less<>> byName;
    std::vector<std::string> order;

    void add(const std::string& name, const std::function<T()>& make) {
        std::lock_guard lock(mutex);
        if (byName.emplace(name, make).second) order.push_back(name);
    }
    std::function<T()> find(const std::string& name) {
        std::lock_guard lock(mutex);
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
    // The name of entry i, or empty past the end.
    std::string at(std::size_t i) {
        std::lock_guard lock(mutex);
        return i < order.size() ? order[i] : std::string();
    }
};
template <class T>
Generators<T>& generators() {
    static Generators<T> g;
    return g;
}

template <class T>
void makeRegistered(const std::string& name) {
    if (auto make = generators<T>().find(name)) made<T>(name, make);
}

struct Prewarm {
    std::atomic<bool> stop{false};
    // The sound clips first (the start screen's music is wanted at once), then the pictures.
    std::atomic<std::size_t> nextClip{0}, nextPicture{0};
    std::vector<std::thread> threads;

    void join() {
        stop = true;
        for (std::thread& t : threads) t.join();
        threads.clear();
    }
    ~Prewarm() { join(); }
};
Prewarm& prewarm() {
    static Prewarm p;
    return p;
}

}  // namespace

void addCachedPicture(platform::PictureBank& bank, const std::string& name, std::function<platform::Picture()> make) {
    generators<platform::Picture>().add(name, make);
    bank.addSharedGenerator(name, [name, make = std::move(make)] { return made<platform::Picture>(name, make); });
}

platform::PictureRef cachedPicture(const std::string& name) {
    auto make = generators<platform::Picture>().find(name);
    if (!make) return nullptr;
    return made<platform::Picture>(name, make);
}

void addCachedClip(platform::Audio& audio, const std::string& name, std::function<platform::AudioClip()> make) {
    generators<platform::AudioClip>().add(name, make);
    audio.addSharedClipGenerator(name,
                                 [name, make = std::move(make)] { return made<platform::AudioClip>(name, make); });
}

void startArtPrewarm(int threads) {
    // Made before the threads' owner, so that they outlive the threads.
    memo<platform::Picture>();
    memo<platform::AudioClip>();
    generators<platform::Picture>();
    generators<platform::AudioClip>();
    Prewarm& p = prewarm();
    if (!p.threads.empty()) return;
    p.stop = false;
    for (int i = 0; i < threads; ++i)
        p.threads.emplace_back([&p] {
            while (!p.stop) {
                if (std::string clip = generators<platform::AudioClip>().at(p.nextClip++); !clip.empty()) {
                    makeRegistered<platform::AudioClip>(clip);
                } else if (std::string pic = generators<platform::Picture>().at(p.nextPicture++); !pic.empty()) {
                    makeRegistered<platform::Picture>(pic);
                } else {
                    return;
                }
            }
        });
}

void stopArtPrewarm() { prewarm().join(); }

}  // namespace app
