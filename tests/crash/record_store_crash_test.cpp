// Crash consistency of the embedded backend's records: a writer killed at random moments loses no
// acknowledged write, never leaves half of one, and the database opens cleanly every time.
// LUDO_CRASH_WRITES=10000 makes the long run by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/crash/crash_payload.h"
#include "tests/crash/crash_run.h"
#include "tests/crash/record_checks.h"

namespace {

using namespace crashtest;

TEST(RecordStoreCrash, KilledWritersLoseNoAcknowledgedWriteAndLeaveNoHalfOne) {
    const auto folder = std::filesystem::temp_directory_path() / ("ludo-crash-records-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string db = (folder / "backend.sqlite3").string();

    CrashRunConfig config;
    config.helper = "crash_record_writer";
    config.args = {db};
    config.writes = countFromEnv("LUDO_CRASH_WRITES", 300);
    config.maxAcksBeforeKill = 40;
    config.seed = crashSeed();
    SCOPED_TRACE("LUDO_CRASH_SEED=" + std::to_string(config.seed));

    RecordCheckStats stats;
    const auto result = runWithKills(
        config, [&](unsigned long long acknowledged) { checkRecordDatabase(db, acknowledged, kUniqueSlots, stats); });
    EXPECT_EQ(result.acknowledged, config.writes);
    EXPECT_GT(result.kills, 0u);
    std::printf(
        "record crash run: %llu acknowledged writes, %u runs, %u killed mid-way, %llu in-flight writes found "
        "whole\n",
        result.acknowledged, result.runs, result.kills, stats.inFlightFound);
    std::filesystem::remove_all(folder);
}

}  // namespace
