// Work for worker threads that must keep its order within a key (a session's store calls run one
// after another, in the order the client sent them) while different keys run side by side. The
// queues are kept on the loop, so nothing here needs a lock.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "server/off_loop_work.h"

namespace server {

class OrderedWork {
public:
    // Pieces run on `pool`, which should take every piece (its own cap drops pieces); at most `maxPerKey` wait or run
    // for one key.
    OrderedWork(OffLoopWork& pool, std::size_t maxPerKey) : pool_(pool), maxPerKey_(maxPerKey) {}
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Runs `work` on a worker thread once every earlier piece of `key` has completed, then `done`
    // on the loop. Called on the loop. False, and neither runs, when `key` has `maxPerKey` pieces
    // under way already.
    bool submit(const std::string& key, std::function<void()> work, std::function<void()> done);
    // Pieces waiting or running for `key`.
    std::size_t pending(const std::string& key) const;

private:
    struct Piece {
        std::function<void()> work;
        std::function<void()> done;
    };
    void startNext(const std::string& key);

    OffLoopWork& pool_;
    std::size_t maxPerKey_;
    std::unordered_map<std::string, std::deque<Piece>> queues_;  // the front one is running
};

}  // namespace server
