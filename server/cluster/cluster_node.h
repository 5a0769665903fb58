// This server's part in a cluster: it keeps the node alive in the shared directory (a beat every
// third of the time to live) and runs the directory's calls, blocking round trips to Redis, on a
// thread of its own in the order they come, each answer back on the event loop that asked. Redis
// out of reach is logged once when it goes and once when it is back; the calls meanwhile fail fast.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/cluster/cluster_directory.h"
#include "server/cluster/join_ticket.h"

namespace asio {
class io_context;
}

namespace server::cluster {

class ClusterNode {
public:
    using Log = std::function<void(const std::string&)>;
    ClusterNode(RedisAddress redis, NodeIdentity self, std::chrono::seconds ttl, std::string prefix, ClusterKey key,
                Log log);
    // Takes the node out of the cluster (its rooms and codes go at once), then stops the thread.
    ~ClusterNode();
    ClusterNode(const ClusterNode&) = delete;
    ClusterNode& operator=(const ClusterNode&) = delete;

    // Runs `call` on the node's thread, then `done` on `loop` (unless `alive` is false by then).
    void ask(asio::io_context& loop, std::shared_ptr<bool> alive, std::function<void(ClusterDirectory&)> call,
             std::function<void()> done);
    // Runs `call` on the node's thread; nobody waits for it.
    void tell(std::function<void(ClusterDirectory&)> call);

    // Runs `job` on the node's thread every `period` from now on (between the other calls).
    void every(std::chrono::milliseconds period, std::function<void(ClusterDirectory&)> job);

    // The user is connected here (its place is refreshed with every beat) or no longer.
    void userHere(const std::string& user);
    void userGone(const std::string& user);

    const NodeIdentity& self() const { return directory_.self(); }
    // The Redis channel of this node's inbox (no round trip).
    std::string inboxChannel() const { return directory_.inboxChannel(directory_.self().id); }
    const ClusterKey& key() const { return key_; }
    // Whether the last round trip reached Redis.
    bool reachable() const { return reachable_; }

private:
    void run();
    void beat();

    ClusterDirectory directory_;
    ClusterKey key_;
    Log log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::atomic<bool> reachable_{true};
    std::chrono::steady_clock::time_point nextBeat_{};
    std::set<std::string> users_;  // touched on the node's thread only
    struct Periodic {
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point next;
        std::function<void(ClusterDirectory&)> job;
    };
    std::vector<Periodic> periodic_;  // under the mutex
    std::thread thread_;
};

}  // namespace server::cluster
