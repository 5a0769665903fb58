// The `ludo` program: the game window, or a scenario run without one (--headless --script FILE).
#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/art/art_cache.h"
#include "app/cli/options.h"
#include "app/scenario/runner.h"
#include "app/scenes/scenes.h"
#include "app/session/session.h"
#include "app/window/window.h"
#include "online/match/replay/match_replay.h"
#include "online/match/replay/replay_store.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace {

// Runs the script without opening a window and returns the runner's result as the exit status.
// Without a given seed it uses 1, so the default is the same each time.
int runHeadless(const app::Options& options) {
    app::scenario::RunOptions run;
    run.dataFolder = options.dataFolder;  // empty: a fresh temporary folder, so that runs repeat
    run.seed = options.seed.value_or(1);
    run.server = options.server;
    run.serverCaFile = options.serverCaFile;
    return app::scenario::runScenarioFile(options.script, run, std::cout, std::cerr);
}

// Shared end of both windowed modes. The callers start the art prewarm first; it is stopped here
// once the window returns, while the caller's session still exists.
int openWindow(app::Session& session, platform::Device& device, const app::Options& options,
               std::chrono::steady_clock::time_point started) {
    app::WindowOptions window;
    window.started = started;
    window.capturePath = options.capture;
    window.captureAfterFrames = options.captureFrames;
    const int status = app::runWindow(session, device, window);
    app::stopArtPrewarm();
    return status;
}

void prewarmArt() {
    // The art is made on spare cores while the first screens are built and shown.
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown. The clamp to 2..5, less one,
    // gives 1 to 4: 0 cores give 1, 4 give 3 and 16 give 4.
    app::startArtPrewarm(static_cast<int>(std::clamp(cores, 2u, 5u)) - 1);
}

// `ludo --replay MATCH`: a kept match in the window, without the online services; leaving it ends the run.
int runReplay(const app::Options& options, std::chrono::steady_clock::time_point started) {
    const std::string data = app::defaultDataFolder(options);
    const ReplayStore store(data);
    MatchRecord record;
    std::string error;
    // The match is loaded before any session is built, so an unknown match ends with a message and
    // the list of kept ones, with nothing started.
    if (!store.load(options.replay, record, error)) {
        std::cerr << "ludo: " << error << "\n";
        const std::vector<std::string> kept = store.describe(10);
        if (kept.empty()) std::cerr << "No match is kept yet: each online match played to its end is.\n";
        if (!kept.empty()) std::cerr << "Kept matches, the newest first:\n";
        for (const auto& line : kept) std::cerr << "  " << line << "\n";
        return 2;
    }
    app::SessionConfig config;
    config.dataRoot = data;
    config.seed = options.seed.value_or(0);
    config.onlineServices = false;
    config.repeatableAccountIds = false;
    config.repeatableDownloads = false;
    app::Session session(config);
    platform::Device& device = session.device("device");
    // Declared after the session, so it is destroyed first, while the device still exists.
    platform::DeviceScope scope(device);
    // Takes the place of loading a first scene. The record is moved away and must not be used
    // afterwards; on failure only `error` is read.
    if (!MatchReplay::of(device).start(device, std::move(record), MatchReplay::Exit::Quit, error)) {
        std::cerr << "ludo: the replay of match " << options.replay << " cannot be played: " << error << "\n";
        return 2;
    }
    prewarmArt();
    return openWindow(session, device, options, started);
}

// The normal game. Building the session may throw, which main() turns into a message and status 2.
// The first scene is requested only after the device scope is in place and the prewarm is running.
int runWindowed(const app::Options& options, std::chrono::steady_clock::time_point started) {
    app::SessionConfig config;
    config.dataRoot = app::defaultDataFolder(options);
    config.seed = options.seed.value_or(0);
    config.server = options.server;
    config.serverCaFile = options.serverCaFile;
    config.repeatableAccountIds = false;
    config.repeatableDownloads = false;
    config.serviceDice = true;
    config.adFrequencyCap = true;
    config.firstTimeHelp = true;
    app::Session session(config);
    platform::Device& device = session.device("device");
    platform::DeviceScope scope(device);
    app::reportStartupTime("services ready", started);
    prewarmArt();
    device.scenes().loadScene(app::firstScene());
    return openWindow(session, device, options, started);
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so that startup times include option parsing and building the
    // session.
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    if (!app::parseOptions(args, options, error)) {
        std::cerr << "ludo: " << error << "\n\n" << app::usage();
        return 2;
    }
    // Help wins over all other options that parsed: usage goes to standard output with status 0,
    // whereas a bad option prints it to standard error with status 2.
    if (options.help) {
        std::cout << app::usage();
        return 0;
    }
    try {
        // A replay is checked first, so it opens a window even when headless was asked for as
        // well.
        if (!options.replay.empty()) return runReplay(options, started);
        return options.headless ? runHeadless(options) : runWindowed(options, started);
    } catch (const std::exception& e) {
        // The session could not start (data folder, online services): say why, as a bad option would.
        std::cerr << "ludo: " << e.what() << '\n';
        return 2;
    }
}
