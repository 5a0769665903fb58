// The kill-and-restart loop of the crash tests.
#include "tests/crash/crash_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/crash/child_process.h"

namespace crashtest {

// Drives a writer program through repeated runs until enough writes are acknowledged. Each run
// resumes at the first unacknowledged write, reads a random number of acks, kills the writer after
// a short random delay, drains the remaining output and hands the new total to the caller's check.
// The same seed repeats the random choices, though not the exact timing of the processes.
CrashRunResult runWithKills(const CrashRunConfig& config,
                            const std::function<void(unsigned long long acknowledged)>& check) {
    std::mt19937_64 random(config.seed);
    CrashRunResult result;
    while (result.acknowledged < config.writes && !::testing::Test::HasFailure()) {
        std::vector<std::string> args = config.args;
        const unsigned long long first = result.acknowledged;
        args.push_back(std::to_string(first));
        args.push_back(std::to_string(config.writes - first));
        ChildProcess child(helperPath(config.helper), args);
        ++result.runs;

        // With a maximum of 40 the draw is 0 to 39, so 1 to 40 acks. The maximum must be at least
        // 1, because 0 - 1 wraps around.
        const unsigned long long killAfter =
            1 + std::uniform_int_distribution<unsigned long long>(0, config.maxAcksBeforeKill - 1)(random);
        unsigned long long seen = 0;
        auto take = [&](unsigned long long n) {
            // Acks come in order, each the next write: anything else is a writer fault.
            EXPECT_EQ(n, result.acknowledged) << "acks out of order";
            // Writes count from 0: ack 7 means 8 are acknowledged, and a following run starts at
            // write 8.
            result.acknowledged = n + 1;
        };
        while (seen < killAfter) {
            const auto ack = child.nextAck();
            if (!ack) break;
            take(*ack);
            ++seen;
        }
        // A run that has reached the wanted total is left to exit by itself, as is one whose
        // output ended early.
        if (seen == killAfter && result.acknowledged < config.writes) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
            if (child.kill()) ++result.kills;
        }
        // Whatever the writer printed before it died was acknowledged too.
        while (const auto ack = child.nextAck()) take(*ack);
        // A killed writer gives -1 and a finished one 0; a positive status is its own error, such
        // as 127 when the program could not be started.
        const int status = child.wait();
        if (status > 0) {
            ADD_FAILURE() << config.helper << " failed by itself (exit " << status << ") in run " << result.runs;
            break;
        }
        // By now the writer is reaped and its output drained, so the total is final for this run.
        // A fatal assertion only leaves the callback; the loop condition then stops the runs.
        check(result.acknowledged);
    }
    return result;
}

unsigned long long countFromEnv(const char* name, unsigned long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

uint64_t crashSeed() {
    if (const char* v = std::getenv("LUDO_CRASH_SEED"); v && *v) return std::strtoull(v, nullptr, 10);
    return std::random_device{}();
}

}  // namespace crashtest
