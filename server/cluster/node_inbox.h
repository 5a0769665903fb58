// A node's inbox: a thread of its own subscribed to the node's Redis channel, handing each message
// to a callback (on that thread). It resubscribes by itself after Redis went away and came back;
// what was published meanwhile is lost, as pub/sub promises no more.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "server/cluster/redis_link.h"

namespace server::cluster {

class NodeInbox {
public:
    using Handler = std::function<void(const std::string& payload)>;
    NodeInbox(RedisAddress redis, std::string channel, Handler onMessage);
    ~NodeInbox();  // stops within a fraction of a second
    NodeInbox(const NodeInbox&) = delete;
    NodeInbox& operator=(const NodeInbox&) = delete;

    // True while subscribed (a test waits for it before it publishes).
    bool subscribed() const { return subscribed_; }

private:
    void run();

    RedisAddress redis_;
    std::string channel_;
    Handler onMessage_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> subscribed_{false};
    std::thread thread_;
};

}  // namespace server::cluster
