// Crash consistency of the preference store: a writer killed at random moments never leaves half a
// file; the store opens without setting anything aside and holds every acknowledged change.
// LUDO_CRASH_PREFS_WRITES=10000 makes the long run by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/device.h"
#include "platform/prefs.h"
#include "tests/crash/crash_payload.h"
#include "tests/crash/crash_run.h"

namespace {

using namespace crashtest;

TEST(PrefsCrash, KilledWritersNeverLeaveHalfAFile) {
    const auto folder = std::filesystem::temp_directory_path() / ("ludo-crash-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    CrashRunConfig config;
    config.helper = "crash_prefs_writer";
    config.args = {folder.string()};
    config.writes = countFromEnv("LUDO_CRASH_PREFS_WRITES", 200);
    config.maxAcksBeforeKill = 30;
    config.seed = crashSeed();
    SCOPED_TRACE("LUDO_CRASH_SEED=" + std::to_string(config.seed));

    const auto result = runWithKills(config, [&](unsigned long long acknowledged) {
        std::vector<std::string> logged;
        platform::DeviceConfig dc;
        dc.dataFolder = folder.string();
        dc.seed = 1;
        platform::Device device(dc);
        device.setTraceSink([&](std::string_view line) { logged.emplace_back(line); });
        platform::Prefs& prefs = device.prefs();
        ASSERT_TRUE(logged.empty()) << logged.front();
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            ASSERT_EQ(entry.path().string().find(".damaged"), std::string::npos) << entry.path();
        // The change in flight may have landed (its text first, then the counter).
        const auto counter = static_cast<unsigned long long>(prefs.getInt("counter", -1));
        ASSERT_TRUE(counter + 1 == acknowledged || counter == acknowledged) << "counter " << counter;
        // The texts of the last 19 acknowledged changes have not been overwritten since.
        for (unsigned long long i = acknowledged >= 19 ? acknowledged - 19 : 0; i < acknowledged; ++i)
            ASSERT_EQ(prefs.getString(prefsTextKey(i)), payload(i, 'p')) << "change " << i;
        // The one in flight holds its new text or the one before it, whole.
        const std::string inFlight = prefs.getString(prefsTextKey(acknowledged));
        ASSERT_TRUE(inFlight == payload(acknowledged, 'p') || inFlight.empty() ||
                    (acknowledged >= 20 && inFlight == payload(acknowledged - 20, 'p')));
    });
    EXPECT_EQ(result.acknowledged, config.writes);
    EXPECT_GT(result.kills, 0u);
    std::printf("prefs crash run: %llu acknowledged changes, %u runs, %u killed mid-way\n", result.acknowledged,
                result.runs, result.kills);
    std::filesystem::remove_all(folder);
}

}  // namespace
