// The game in a web page: the same session and window as the desktop program, driven by the
// browser's animation frames. The page (page/ludo_page.js) mounts the data folder on IndexedDB
// before this runs and passes the page's options (?server=) as the command line.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/options.h"
#include "app/scenes/scenes.h"
#include "app/session/session.h"
#include "app/web/web_page.h"
#include "app/window/window.h"
#include "platform/device.h"
#include "platform/scene.h"

extern "C" void ludo_keep_audio_helpers();

namespace {

struct PageRun {
    std::unique_ptr<app::Session> session;
    platform::Device* device = nullptr;
    std::unique_ptr<platform::DeviceScope> scope;
    std::unique_ptr<app::Window> window;
};

PageRun* run = nullptr;

void endRun() {
    emscripten_cancel_main_loop();
    delete run;
    run = nullptr;
    app::web::saveDataNow();
}

void frame() {
    if (!run) return;
    if (!run->window->frame()) {
        std::fprintf(stderr, "ludo: the game has ended\n");
        endRun();
        app::web::showEnded();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    ludo_keep_audio_helpers();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    if (!app::parseOptions(args, options, error) || options.headless) {
        if (error.empty()) error = "a web page runs the game window only";
        std::fprintf(stderr, "ludo: %s\n", error.c_str());
        app::web::showError(error);
        return 2;
    }
    try {
        app::SessionConfig config;
        config.dataRoot = app::web::kDataFolder;
        config.seed = options.seed.value_or(0);
        config.server = options.server;
        config.repeatableAccountIds = false;
        config.repeatableDownloads = false;
        run = new PageRun;
        run->session = std::make_unique<app::Session>(config);
        run->device = &run->session->device("device");
        run->scope = std::make_unique<platform::DeviceScope>(*run->device);
        app::reportStartupTime("services ready", started);
        app::web::installPageServices(*run->device);
        run->device->scenes().loadScene(app::firstScene());
        app::WindowOptions window;
        window.started = started;
        window.width = app::web::pageWidth();
        window.height = app::web::pageHeight();
        run->window = std::make_unique<app::Window>(*run->session, *run->device, window);
        if (const int status = run->window->open()) {
            delete run;
            run = nullptr;
            app::web::showError("this browser cannot draw the game (no WebGL)");
            return status;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ludo: %s\n", e.what());
        app::web::showError(e.what());
        delete run;
        run = nullptr;
        return 2;
    }
    // The browser's animation frames drive the loop; main returns and the page keeps running.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
