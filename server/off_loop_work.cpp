#include "server/off_loop_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <thread>

namespace server {

// Shared with the completions waiting on the loop; they run only while the owner keeps it.
struct OffLoopWork::State {
    std::atomic<std::size_t> pending = 0;  // of every loop sharing the threads
};

OffLoopWork::OffLoopWork(asio::io_context& loop, std::size_t threads, std::size_t maxPending)
    : loop_(loop),
      maxPending_(maxPending),
      state_(std::make_shared<State>()),
      pool_(std::make_shared<asio::thread_pool>(std::max<std::size_t>(1, threads))),
      owner_(true) {}

OffLoopWork::OffLoopWork(OffLoopWork& pool, asio::io_context& loop)
    : loop_(loop), maxPending_(pool.maxPending_), state_(pool.state_), pool_(pool.pool_), owner_(false) {}

OffLoopWork::~OffLoopWork() {
    *alive_ = false;
    if (!owner_) return;
    pool_->stop();
    pool_->join();
}

namespace {

// Linux gives each thread a niceness of its own: the workers yield the cores to the loop, so a burst
// of sign-ins slows the sign-ins, not the games under way.
void yieldToTheLoop() {
    thread_local const bool lowered = [] {
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        return true;
    }();
    (void)lowered;
}

}  // namespace

bool OffLoopWork::submit(std::function<void()> work, std::function<void()> done) {
    if (state_->pending >= maxPending_) return false;
    ++state_->pending;
    std::weak_ptr<bool> owner = alive_;
    asio::post(*pool_,
               [loop = &loop_, owner, state = state_, work = std::move(work), done = std::move(done)]() mutable {
                   yieldToTheLoop();
                   work();
                   asio::post(*loop, [owner = std::move(owner), state = std::move(state), done = std::move(done)] {
                       --state->pending;
                       const auto alive = owner.lock();
                       if (!alive || !*alive) return;
                       done();
                   });
               });
    return true;
}

std::size_t OffLoopWork::pending() const { return state_->pending; }

std::size_t OffLoopWork::threadsForThisMachine() {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(cores - 1, 1, 4);
}

}  // namespace server
