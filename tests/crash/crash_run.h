// The kill-and-restart loop the crash tests share: a writer program is started, killed with SIGKILL
// at a random moment after a random number of acknowledged writes, and started again from the next
// write, until the wanted number of writes is acknowledged.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace crashtest {

struct CrashRunConfig {
    std::string helper;              // helper program name
    std::vector<std::string> args;   // its arguments before FIRST and COUNT
    unsigned long long writes = 0;   // acknowledged writes wanted in all
    unsigned maxAcksBeforeKill = 0;  // a run is killed after 1 .. this many acks, then 0-3 ms later
    uint64_t seed = 0;
};

struct CrashRunResult {
    unsigned long long acknowledged = 0;  // writes 0 .. acknowledged - 1 were acknowledged
    unsigned kills = 0;                   // runs that the kill ended mid-way
    unsigned runs = 0;
};

// Runs the loop; after every run (killed or not) calls `check(acknowledgedSoFar)`, which verifies
// the store with gtest assertions. Stops early when a check fails or a writer fails by itself.
CrashRunResult runWithKills(const CrashRunConfig& config,
                            const std::function<void(unsigned long long acknowledged)>& check);

// A count from the environment variable `name`, else `fallback` (long runs by hand set it).
unsigned long long countFromEnv(const char* name, unsigned long long fallback);
// The seed of this run: LUDO_CRASH_SEED when set, else a fresh one (printed by the tests).
uint64_t crashSeed();

}  // namespace crashtest
