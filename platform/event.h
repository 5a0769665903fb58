// A list of listeners that a widget notifies; listeners may be added and removed while it notifies.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

using ListenerId = unsigned;

template <class... Args>
class Event {
public:
    ListenerId add(std::function<void(Args...)> fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void remove(ListenerId id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        if (depth_ == 0) compact();
    }
    void removeAll() {
        for (auto& l : listeners_) l.fn = nullptr;
        if (depth_ == 0) compact();
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (const auto& l : listeners_) n += l.fn != nullptr;
        return n;
    }
    // Calls the listeners present when it starts, in the order they were added; one removed
    // meanwhile is skipped, one added meanwhile waits for the next notification.
    void notify(Args... args) {
        ++depth_;
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (listeners_[i].fn) {
                auto fn = listeners_[i].fn;  // the listener may remove itself while it runs
                fn(args...);
            }
        if (--depth_ == 0) compact();
    }

private:
    struct Entry {
        ListenerId id;
        std::function<void(Args...)> fn;
    };
    void compact() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
    int depth_ = 0;
};

}  // namespace platform
