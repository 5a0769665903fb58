// The window front end's main loop: events to input, frame steps at the target rate, drawing
// (of changed frames only), sound, and the test capture.
#include "app/window/window.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/software_renderer.h"
#include "app/session/session.h"
#include "app/window/display_check.h"
#include "app/window/present_gate.h"
#include "app/window/window_audio.h"
#include "app/window/window_renderer.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/time.h"

extern char** environ;

namespace app {

namespace {

using platform::Key;

bool keyFor(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            out = Key::Escape;
            return true;
        case SDLK_DELETE:
            out = Key::Delete;
            return true;
        case SDLK_RALT:
            out = Key::RightAlt;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out = Key::Return;
            return true;
        case SDLK_BACKSPACE:
            out = Key::Backspace;
            return true;
        default:
            return false;
    }
}

// Opens web addresses with xdg-open through a fixed argument list (never a shell); anything that
// is not an http(s) address is only logged.
class UrlOpener {
public:
    void open(const std::string& address) {
        std::fprintf(stderr, "ludo: open %s\n", address.c_str());
        const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
        if (!web || address.find_first_of("\r\n") != std::string::npos) return;
        std::string prog = "xdg-open", arg = address;
        char* argv[] = {prog.data(), arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0)
            children_.push_back(pid);
        else
            std::fprintf(stderr, "ludo: xdg-open is not available; open %s by hand\n", address.c_str());
    }
    void reap() {
        std::erase_if(children_, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    }

private:
    std::vector<pid_t> children_;
};

bool writeCapture(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        std::fprintf(stderr, "ludo: cannot read the frame (%s)\n", SDL_GetError());
        return false;
    }
    const std::vector<unsigned char> png = platform::encodePng(rgba.data(), w, h);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
        std::fprintf(stderr, "ludo: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

void noDisplay(const std::string& why) {
    std::fprintf(stderr,
                 "ludo: no display available (%s); run with --headless --script FILE to play without a window\n",
                 why.c_str());
}

struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~SdlSession() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
    }
};

}  // namespace

void reportStartupTime(const char* what, std::chrono::steady_clock::time_point started) {
    static const bool enabled = std::getenv("LUDO_TIMINGS") != nullptr;
    if (!enabled) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "ludo: %s %lld ms after start\n", what, static_cast<long long>(ms.count()));
}

int runWindow(Session& session, platform::Device& device, const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay(SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SdlSession sdl;
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && refuseVideoDriver(driver, std::getenv("SDL_VIDEODRIVER"))) {
        noDisplay("SDL found only its invisible \"" + std::string(driver) + "\" video driver");
        return 2;
    }
    const int w = std::max(90, options.width), h = std::max(160, options.height);
    sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE);
    if (sdl.window) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (device.time().vSyncCount > 0 ? SDL_RENDERER_PRESENTVSYNC : 0);
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, flags);
        if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl.window || !sdl.renderer) {
        noDisplay(SDL_GetError());
        return 2;
    }
    SDL_SetWindowMinimumSize(sdl.window, 90, 160);
    SDL_StopTextInput();

    reportStartupTime("window open", options.started);
    WindowRenderer renderer(sdl.renderer);
    std::unique_ptr<WindowAudio> audio;
    if (options.audio) audio = std::make_unique<WindowAudio>();
    installSoftwareFrameGrabber(device);
    UrlOpener opener;
    device.services().urlOpener = [&opener](const std::string& a) { opener.open(a); };
    device.services().clipboardWriter = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };

    std::vector<platform::DrawItem> items;
    PresentGate gate;
    const bool capturing = !options.capturePath.empty();
    int vsync = device.time().vSyncCount;
    int frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    int status = 0;
    std::string drawnScene;
    bool fingerActive = false;
    SDL_FingerID activeFinger = 0;
    while (running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        platform::Input& input = device.input();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    Key k;
                    if (!e.key.repeat && keyFor(e.key.keysym.sym, k)) input.keyEvent(k, e.type == SDL_KEYDOWN);
                    break;
                }
                case SDL_TEXTINPUT:
                    if (input.focusedField()) input.textTyped(e.text.text);
                    break;
                case SDL_MOUSEMOTION:
                    // Touches come as finger events below; SDL's mouse copies of them would double them.
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        input.pointerMove(
                            renderer.toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    // The first finger down is the pointer until it lifts; other fingers are ignored.
                    if (e.type == SDL_FINGERDOWN && !fingerActive) {
                        fingerActive = true;
                        activeFinger = e.tfinger.fingerId;
                    }
                    if (fingerActive && e.tfinger.fingerId == activeFinger) {
                        if (e.type == SDL_FINGERUP) fingerActive = false;
                        int ww = 0, wh = 0;
                        SDL_GetWindowSize(sdl.window, &ww, &wh);
                        const platform::Vec2 at = renderer.toCanvas(e.tfinger.x * static_cast<float>(ww),
                                                                    e.tfinger.y * static_cast<float>(wh));
                        if (e.type == SDL_FINGERDOWN)
                            input.pointerDown(at);
                        else if (e.type == SDL_FINGERUP)
                            input.pointerUp(at);
                        else
                            input.pointerMove(at);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                        const platform::Vec2 at =
                            renderer.toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                        if (e.type == SDL_MOUSEBUTTONDOWN)
                            input.pointerDown(at);
                        else
                            input.pointerUp(at);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    // Resized, uncovered, restored...: what was presented may be gone.
                    gate.invalidate();
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            device.setApplicationFocus(true);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            device.setApplicationFocus(false);
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                            device.setApplicationPaused(true);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                            device.setApplicationPaused(false);
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    device.setApplicationPaused(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    device.setApplicationPaused(false);
                    break;
                default:
                    break;
            }
        }
        if (!running) break;

        const int rate = device.time().targetFrameRate > 0 ? device.time().targetFrameRate : 30;
        const double frameTime = 1.0 / rate;
        const Uint64 now = SDL_GetPerformanceCounter();
        // A capture run steps the fixed frame time so that its picture repeats exactly.
        const double dt = capturing ? frameTime : std::clamp((now - last) / tick, 0.0, 0.25);
        last = now;
        session.step(static_cast<float>(dt));
        if (device.services().quitRequested()) break;
        // The display may sleep as a phone's would, until the game asks to keep the screen on.
        if (device.services().keepAwake() != (SDL_IsScreenSaverEnabled() == SDL_FALSE))
            device.services().keepAwake() ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();

        if (device.input().focusedField() && !SDL_IsTextInputActive()) SDL_StartTextInput();
        if (!device.input().focusedField() && SDL_IsTextInputActive()) SDL_StopTextInput();
        if (device.time().vSyncCount != vsync) {
            vsync = device.time().vSyncCount;
            SDL_RenderSetVSync(sdl.renderer, vsync > 0 ? 1 : 0);
        }

        platform::collectDrawList(device, items);
        // An unchanged frame keeps the picture already on screen: the loop and its timing stay.
        const bool present = capturing || gate.changed(items);
        if (present) renderer.draw(items);
        if (audio) audio->feed(device, static_cast<float>(2 * frameTime + 0.01));
        opener.reap();
        ++frames;
        if (capturing && frames >= std::max(1, options.captureAfterFrames)) {
            status = writeCapture(sdl.renderer, options.capturePath) ? 0 : 1;
            break;
        }
        if (present) SDL_RenderPresent(sdl.renderer);
        if (present && device.scenes().activeSceneName() != drawnScene) {
            drawnScene = device.scenes().activeSceneName();
            reportStartupTime((drawnScene + " first drawn").c_str(), options.started);
        }
        if (!capturing) {
            const double spent = (SDL_GetPerformanceCounter() - frameStart) / tick;
            if (spent < frameTime) SDL_Delay(static_cast<Uint32>((frameTime - spent) * 1000));
        }
    }
    device.services().urlOpener = nullptr;
    device.services().clipboardWriter = nullptr;
    return status;
}

}  // namespace app
