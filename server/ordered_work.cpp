#include "server/ordered_work.h"

namespace server {

bool OrderedWork::submit(const std::string& key, std::function<void()> work, std::function<void()> done) {
    auto& queue = queues_[key];
    if (queue.size() >= maxPerKey_) return false;
    queue.push_back({std::move(work), std::move(done)});
    if (queue.size() == 1) startNext(key);
    return true;
}

std::size_t OrderedWork::pending(const std::string& key) const {
    const auto it = queues_.find(key);
    return it == queues_.end() ? 0 : it->second.size();
}

void OrderedWork::startNext(const std::string& key) {
    auto it = queues_.find(key);
    if (it == queues_.end()) return;
    if (it->second.empty()) {
        queues_.erase(it);
        return;
    }
    Piece& piece = it->second.front();
    std::function<void()> work = std::move(piece.work);
    const bool started = pool_.submit(std::move(work), [this, key] {
        auto q = queues_.find(key);
        if (q == queues_.end() || q->second.empty()) return;
        std::function<void()> done = std::move(q->second.front().done);
        q->second.pop_front();
        done();
        startNext(key);
    });
    if (!started) {
        // Only a pool with a cap of its own refuses; the caps here are per key. The piece is dropped
        // and its key moves on, so that one refusal cannot stall a session for good.
        it->second.pop_front();
        startNext(key);
    }
}

}  // namespace server
