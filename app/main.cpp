// The `ludo` program: the game window, or a scenario run without one (--headless --script FILE).
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli/options.h"
#include "app/scenario/runner.h"
#include "app/scenes/online_services.h"
#include "app/scenes/scenes.h"
#include "app/window/window.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace {

int runHeadless(const app::Options& options) {
    app::scenario::RunOptions run;
    run.dataFolder = options.dataFolder;  // empty: a fresh temporary folder, so that runs repeat
    run.seed = options.seed.value_or(1);
    return app::scenario::runScenarioFile(options.script, run, std::cout, std::cerr);
}

int runWindowed(const app::Options& options) {
    platform::DeviceConfig config;
    config.name = "device";
    config.dataFolder = app::defaultDataFolder(options);
    config.seed = options.seed.value_or(0);
    std::error_code ec;
    std::filesystem::create_directories(config.dataFolder, ec);
    if (ec) {
        std::cerr << "ludo: cannot make the data folder " << config.dataFolder << ": " << ec.message() << '\n';
        return 1;
    }
    platform::Device device(config);
    platform::DeviceScope scope(device);
    app::registerScenes(device);
    app::useEmbeddedServices(device);
    device.scenes().loadScene(app::firstScene());
    app::WindowOptions window;
    window.capturePath = options.capture;
    window.captureAfterFrames = options.captureFrames;
    return app::runWindow(device, window);
}

}  // namespace

int main(int argc, char** argv) {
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
    if (!options.server.empty()) {
        // Refuse rather than quietly play against the embedded services instead of the named server.
        std::cerr << "ludo: --server " << options.server
                  << ": this build has no network client yet; run without --server to use the embedded services\n";
        return 2;
    }
    return options.headless ? runHeadless(options) : runWindowed(options);
}
