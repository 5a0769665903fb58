// Slow work off the server's loop: the loop goes on meanwhile, completions come back on it, a full
// queue refuses more, and nothing runs for an owner that is gone.
#include "server/off_loop_work.h"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Drives the loop from the test's own thread, so every handler it runs, completions included, runs
// on that thread. It gives up after 5000 rounds of at least 1 ms each, and the last call of `done`
// counts a condition met in the final round.
bool pollUntil(asio::io_context& io, const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        io.poll();
        // A poll that finds no work left stops the context, and later polls would return at once
        // without this.
        io.restart();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(OffLoopWork, TheLoopRunsWhileWorkWaitsAndTheCompletionComesBackOnTheLoop) {
    asio::io_context io;
    server::OffLoopWork work(io, 2, 4);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> started{false};
    // Plain, unlike `started`: only handlers run by `pollUntil` write it, on the thread that reads
    // it.
    std::thread::id doneOn;
    bool done = false;
    ASSERT_TRUE(work.submit(
        [&] {
            started = true;
            released.wait();
        },
        [&] {
            doneOn = std::this_thread::get_id();
            done = true;
        }));
    // Once this holds, the piece is blocked on `released`; had it run on the loop, the poll itself
    // would hang here.
    ASSERT_TRUE(pollUntil(io, [&] { return started.load(); }));
    // The loop serves others while the piece is held.
    bool other = false;
    asio::post(io, [&] { other = true; });
    ASSERT_TRUE(pollUntil(io, [&] { return other; }));
    EXPECT_FALSE(done);
    EXPECT_EQ(work.pending(), 1u);
    release.set_value();
    ASSERT_TRUE(pollUntil(io, [&] { return done; }));
    EXPECT_EQ(doneOn, std::this_thread::get_id());
    EXPECT_EQ(work.pending(), 0u);
}

TEST(OffLoopWork, AFullQueueRefusesAndTakesMoreOnceAPieceIsDone) {
    asio::io_context io;
    server::OffLoopWork work(io, 1, 2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int done = 0;
    // Each piece holds its own copy of the shared future, so one `set_value` frees both.
    auto held = [released] { released.wait(); };
    ASSERT_TRUE(work.submit(held, [&] { ++done; }));
    ASSERT_TRUE(work.submit(held, [&] { ++done; }));
    bool ran = false;
    // The limit of 2 counts the running piece too: one held and one waiting already fill it.
    EXPECT_FALSE(work.submit([&] { ran = true; }, [&] { ran = true; }));
    release.set_value();
    ASSERT_TRUE(pollUntil(io, [&] { return done == 2; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(work.submit([] {}, [&] { ++done; }));
    ASSERT_TRUE(pollUntil(io, [&] { return done == 3; }));
}

TEST(OffLoopWork, NoCompletionRunsOnceTheOwnerIsGone) {
    asio::io_context io;
    bool done = false;
    std::atomic<bool> started{false}, finished{false};
    {
        server::OffLoopWork work(io, 1, 4);
        ASSERT_TRUE(work.submit(
            [&] {
                started = true;
                // Keeps the piece running as the scope ends, so `finished` shows that the
                // destructor waited.
                std::this_thread::sleep_for(20ms);
                finished = true;
            },
            [&] { done = true; }));
        while (!started) std::this_thread::yield();
    }  // waits for the running piece
    EXPECT_TRUE(finished);
    // A completion left queued on `io`, which outlives `work`, would run here and set `done`.
    io.poll();
    EXPECT_FALSE(done);
}

}  // namespace
