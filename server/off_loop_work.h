// Work too slow for the event loop (hashing a password takes tens of milliseconds by design), done
// on a few threads of its own; each piece's completion runs back on the loop, in the loop's thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace asio {
class io_context;
class thread_pool;
}  // namespace asio

namespace server {

class OffLoopWork {
public:
    // `threads` at least 1; at most `maxPending` pieces wait or run at once.
    OffLoopWork(asio::io_context& loop, std::size_t threads, std::size_t maxPending);
    // The same threads and the same cap as `pool`, the completions on `loop` (another event loop's).
    // Goes before `pool`.
    OffLoopWork(OffLoopWork& pool, asio::io_context& loop);
    // Waits for the pieces running now (the threads' owner); the queued ones and every completion not
    // yet run never run.
    ~OffLoopWork();
    OffLoopWork(const OffLoopWork&) = delete;
    OffLoopWork& operator=(const OffLoopWork&) = delete;

    // Runs `work` on a worker thread, then `done` on the loop. Called on the loop. False, and
    // neither runs, when `maxPending` pieces are under way already.
    bool submit(std::function<void()> work, std::function<void()> done);
    // Pieces whose completion has not run yet.
    std::size_t pending() const;

    // The worker threads a server of this machine uses: one core is the loop's.
    static std::size_t threadsForThisMachine();

private:
    struct State;
    asio::io_context& loop_;
    std::size_t maxPending_;
    std::shared_ptr<State> state_;  // shared by the owner and its views
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<asio::thread_pool> pool_;
    bool owner_;
};

}  // namespace server
