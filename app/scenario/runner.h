// Runs a scenario file: its commands, one a line, on headless devices, printing the trace.
//
// How commands meet time: frames are 1/30 s of a clock shared by every device. Only `wait SECONDS`
// (round(SECONDS * 30) frames of every device) and `scene load NAME` (one frame of every device, at
// whose end the new scene is built, created and started, so that the next command sees it) run
// frames. `press` and `key` queue input for the next frame, as the front end would; `pref`, `set`,
// `random next` and `inspect` act at once, between frames. Commands act on the current device
// (`device NAME` chooses it; "device" is made when a command needs one first). Output lines of
// `inspect` go with the device's trace, with the same "[NAME] " prefix once there are several
// devices. Numbers print as platform::formatValue prints them (reals in their shortest form).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace app::scenario {

struct RunOptions {
    // Data folder of the devices (see headless::ClusterConfig::dataRoot). Empty: a fresh temporary one.
    std::string dataFolder;
    uint64_t seed = 1;
    // "HOST:PORT" of a ludo-server serving the devices (see app::SessionConfig::server); empty: the
    // embedded services.
    std::string server;
    std::string serverCaFile;  // see app::SessionConfig::serverCaFile
    // Relative screenshot paths are taken from here (empty: the working directory).
    std::string baseFolder;
};

inline constexpr int kScenarioFailed = 2;

// Runs the scenario text. Trace lines and inspect results go to `out` as they happen; a fault of
// the scenario stops the run with "FILE:LINE: message" on `err` (FILE being `fileLabel`) and
// returns kScenarioFailed; otherwise 0.
int runScenario(std::string_view text, const std::string& fileLabel, const RunOptions& options, std::ostream& out,
                std::ostream& err);

// Reads the file and runs it; a file that cannot be read fails with "FILE: cannot read ...".
int runScenarioFile(const std::string& path, const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app::scenario
