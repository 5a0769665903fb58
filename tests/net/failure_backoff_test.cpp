// The back-off of repeated failures: free failures, a doubling wait up to its ceiling, a key that
// starts afresh after a quiet while or a success, and keys that do not share a count.
#include "server/failure_backoff.h"

#include <gtest/gtest.h>

namespace {

using server::FailureBackoff;
using Clock = FailureBackoff::Clock;

Clock::time_point at(double seconds) {
    return Clock::time_point{} + std::chrono::hours(1) +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

TEST(FailureBackoff, WaitsDoubleAfterTheFreeFailuresUpToTheCeiling) {
    FailureBackoff b({3, 1, 5, 100});
    struct Step {
        double time;
        double wait;  // what this failure starts
    };
    // Three free, then 1, 2, 4 and the ceiling of 5 s (each failure after the last wait ran out).
    const Step steps[] = {{0, 0}, {0, 0}, {0, 0}, {0, 1}, {2, 2}, {5, 4}, {10, 5}, {16, 5}};
    for (const Step& s : steps) {
        EXPECT_EQ(b.waitFor("k", at(s.time)), 0) << s.time;
        EXPECT_DOUBLE_EQ(b.failed("k", at(s.time)), s.wait) << s.time;
    }
    EXPECT_NEAR(b.waitFor("k", at(17)), 4, 1e-6);
    EXPECT_EQ(b.waitFor("other", at(17)), 0);  // keys do not share a count
}

TEST(FailureBackoff, AQuietKeyOrASuccessStartsAfresh) {
    FailureBackoff b({1, 1, 60, 10});
    b.failed("quiet", at(0));
    EXPECT_GT(b.failed("quiet", at(1)), 0);
    // Quiet for longer than the forget period after its wait: free failures again.
    EXPECT_EQ(b.failed("quiet", at(13)), 0);
    EXPECT_EQ(b.failures("quiet", at(13)), 1);

    b.failed("right", at(0));
    EXPECT_GT(b.failed("right", at(0)), 0);
    b.succeeded("right");
    EXPECT_EQ(b.waitFor("right", at(0)), 0);
    EXPECT_EQ(b.failed("right", at(0)), 0);
}

}  // namespace
