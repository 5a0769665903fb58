// The chat service of a server, for every event loop: with one loop it is called directly and each
// session hears its notices itself; with several, each call holds a lock and each session hears its
// notices through a relay that posts them to the loop the session lives on.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "services/chat/chat_service.h"

namespace server {

class SharedChat {
public:
    // `relay` (empty with one loop) makes the sink that carries a session's notices to its loop.
    using Relay = std::function<std::unique_ptr<services::ChatSink>(const std::string& sessionId)>;
    SharedChat(services::ChatService& chat, Relay relay) : chat_(chat), relay_(std::move(relay)) {}

    template <class F>
    decltype(auto) use(F&& f) {
        if (!relay_) return f(chat_);
        std::lock_guard lock(mutex_);
        return f(chat_);
    }
    // The sink of the session `sessionId` whose own sink is `direct`; a relay is kept in `relay`.
    services::ChatSink* sinkFor(const std::string& sessionId, services::ChatSink* direct,
                                std::unique_ptr<services::ChatSink>& relay) {
        if (!relay_) return direct;
        relay = relay_(sessionId);
        return relay.get();
    }

private:
    services::ChatService& chat_;
    Relay relay_;
    std::mutex mutex_;
};

}  // namespace server
