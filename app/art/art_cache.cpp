// The process-wide memo of generated pictures and clips.
#include "app/art/art_cache.h"

#include <map>
#include <memory>
#include <mutex>

namespace app {

namespace {

template <class T>
class Memo {
public:
    T get(const std::string& name, const std::function<T()>& make) {
        // Recursive: a generator may build on another cached piece of art.
        std::lock_guard lock(mutex_);
        auto it = made_.find(name);
        if (it == made_.end()) it = made_.emplace(name, make()).first;
        return it->second;
    }

private:
    std::recursive_mutex mutex_;
    std::map<std::string, T, std::less<>> made_;
};

template <class T>
Memo<T>& memo() {
    static Memo<T> m;
    return m;
}

}  // namespace

void addCachedPicture(platform::PictureBank& bank, const std::string& name, std::function<platform::Picture()> make) {
    bank.addGenerator(name, [name, make = std::move(make)] { return memo<platform::Picture>().get(name, make); });
}

void addCachedClip(platform::Audio& audio, const std::string& name, std::function<platform::AudioClip()> make) {
    audio.addClipGenerator(name,
                           [name, make = std::move(make)] { return memo<platform::AudioClip>().get(name, make); });
}

}  // namespace app
