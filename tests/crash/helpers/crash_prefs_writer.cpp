// Changes the preference store of a data folder over and over and prints "ack N" once change N has
// been made (a text of write N, then the counter set to N). The crash tests kill it at random moments.
//
//   crash_prefs_writer DATA_FOLDER FIRST COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/device.h"
#include "platform/prefs.h"
#include "tests/crash/crash_payload.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_prefs_writer DATA_FOLDER FIRST COUNT\n");
        return 2;
    }
    platform::DeviceConfig config;
    config.dataFolder = argv[1];
    config.seed = 1;
    platform::Device device(config);
    // A damaged store would be set aside with this line: the test fails on it.
    device.setTraceSink([](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); });
    platform::Prefs& prefs = device.prefs();
    const unsigned long long first = std::strtoull(argv[2], nullptr, 10);
    const unsigned long long count = std::strtoull(argv[3], nullptr, 10);
    for (unsigned long long i = first; i < first + count; ++i) {
        prefs.setString(crashtest::prefsTextKey(i), crashtest::payload(i, 'p'));
        prefs.setInt("counter", static_cast<int>(i));
        std::printf("ack %llu\n", i);
        std::fflush(stdout);
    }
    return 0;
}
