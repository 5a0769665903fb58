// The game in a web page: the same session and window as the desktop program, driven by the
// browser's animation frames. The page (page/ludo_page.js) mounts the data folder on IndexedDB
// before this runs and passes the page's options (?server=) as the command line.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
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
#include "platform/input.h"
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

// Milliseconds of work of the last stepped frames (events, step, drawing), for the page's figures.
struct FrameTimes {
    static constexpr int kKept = 120;
    double ms[kKept] = {};
    int count = 0;
    void add(double v) { ms[count++ % kKept] = v; }
};
FrameTimes frameTimes;

void frame() {
    if (!run) return;
    const int before = run->window->framesStepped();
    const double t0 = emscripten_get_now();
    const bool going = run->window->frame();
    if (going && run->window->framesStepped() != before) frameTimes.add(emscripten_get_now() - t0);
    if (!going) {
        std::fprintf(stderr, "ludo: the game has ended\n");
        endRun();
        app::web::showEnded();
    }
}

}  // namespace

// The mean and the worst of the last stepped frames' work, in milliseconds: "MEAN WORST COUNT".
extern "C" EMSCRIPTEN_KEEPALIVE const char* ludo_frame_times() {
    static char out[64];
    const int n = std::min(frameTimes.count, FrameTimes::kKept);
    double sum = 0, worst = 0;
    for (int i = 0; i < n; ++i) sum += frameTimes.ms[i], worst = std::max(worst, frameTimes.ms[i]);
    std::snprintf(out, sizeof out, "%.2f %.2f %d", n ? sum / n : 0.0, worst, n);
    return out;
}

// Whether a touch at this point of the canvas element (fractions of its width and height) begins
// to edit a text field, as app::web::typingKind says: the page asks from inside the touch's own
// handler, where a phone lets it open the keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE int ludo_text_field_at(float fx, float fy) {
    if (!run || !run->window) return 0;
    return app::web::typingKind(run->device->input().fieldAt(run->window->canvasPoint(fx, fy)));
}

extern "C" EMSCRIPTEN_KEEPALIVE int ludo_frames_stepped() {
    return run && run->window ? run->window->framesStepped() : 0;
}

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
        config.firstTimeHelp = true;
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
