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
#include "platform/device.h"
#include "platform/scene.h"

namespace {

int runHeadless(const app::Options& options) {
    app::scenario::RunOptions run;
    run.dataFolder = options.dataFolder;  // empty: a fresh temporary folder, so that runs repeat
    run.seed = options.seed.value_or(1);
    run.server = options.server;
    run.serverCaFile = options.serverCaFile;
    return app::scenario::runScenarioFile(options.script, run, std::cout, std::cerr);
}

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
    // The art is made on spare cores while the first screens are built and shown.
    const unsigned cores = std::thread::hardware_concurrency();
    app::startArtPrewarm(static_cast<int>(std::clamp(cores, 2u, 5u)) - 1);
    device.scenes().loadScene(app::firstScene());
    app::WindowOptions window;
    window.started = started;
    window.capturePath = options.capture;
    window.captureAfterFrames = options.captureFrames;
    const int status = app::runWindow(session, device, window);
    app::stopArtPrewarm();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    if (!app::parseOptions(args, options, error)) {
        std::cerr << "ludo: " << error << "\n\n" << app::usage();
        return 2;
    }
    if (options.help) {
        std::cout << app::usage();
        return 0;
    }
    try {
        return options.headless ? runHeadless(options) : runWindowed(options, started);
    } catch (const std::exception& e) {
        // The session could not start (data folder, online services): say why, as a bad option would.
        std::cerr << "ludo: " << e.what() << '\n';
        return 2;
    }
}
