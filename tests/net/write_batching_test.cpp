// When a loop lets its writes wait: only once it is busy, and back to writing every turn only once it
// is clearly calm again (between the two marks it keeps what it did).
#include "server/write_batching.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using std::chrono::microseconds;

TEST(WriteBatching, WaitsOnlyWhileTheLoopStaysBusyAndDoesNotFlap) {
    struct Step {
        double share;
        bool waits;
    };
    const std::vector<Step> steps = {
        {0.10, false}, {0.85, false},                 // below the busy mark: every turn writes
        {0.95, false}, {0.95, false}, {0.10, false},  // a burst of two busy ticks is not a load
        {0.90, false}, {0.92, false}, {1.00, true},   // three in a row: writes wait
        {0.80, true},  {0.71, true},                  // between the marks: still waiting
        {0.69, false},                                // calm again
        {0.89, false},                                // between the marks from below: still writing every turn
        {1.00, false}, {1.00, false}, {1.00, true},  {0.00, false},
    };
    server::WriteBatching batching({0.9, 0.7, microseconds(2000), 3});
    EXPECT_EQ(batching.window(), microseconds(0));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        batching.measured(steps[i].share);
        EXPECT_EQ(batching.window(), steps[i].waits ? microseconds(2000) : microseconds(0)) << "step " << i;
    }
}

TEST(WriteBatching, AZeroWindowNeverWaits) {
    server::WriteBatching batching({0.9, 0.7, microseconds(0), 1});
    batching.measured(1.0);
    EXPECT_EQ(batching.window(), microseconds(0));
}

TEST(WriteBatching, CountsOnlyTheLoopsOwnThread) {
    // Four loops in one process: each judges its own core, not the process's sum of them.
    const double before = server::WriteBatching::threadCpuSeconds();
    double busy = 0;
    std::thread other([&busy] {
        const double start = server::WriteBatching::threadCpuSeconds();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < until) {
        }
        busy = server::WriteBatching::threadCpuSeconds() - start;
    });
    other.join();
    // However little of a busy machine the spinning thread got, the waiting one got far less.
    EXPECT_GT(busy, 0.01);
    EXPECT_LT(server::WriteBatching::threadCpuSeconds() - before, busy / 2);
}

}  // namespace
