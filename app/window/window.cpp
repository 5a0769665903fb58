// The window front end's main loop: events to input, frame steps at the target rate, drawing
// (of changed frames only), sound, and the test capture.
#include "app/window/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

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
#include "app/window/url_opener.h"
#include "app/window/window_audio.h"
#include "app/window/window_renderer.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace app {

namespace {

using platform::Key;

// Returns false and leaves the output untouched for a key the game has no use for, so callers must
// test the result before reading it. Typed characters do not pass through here but arrive as text
// input events.
bool keyFor(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_ESCAPE:
        // The back button of an Android phone acts as Escape.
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

// Reads back what has been drawn but not yet presented, so it must run between the draw and
// SDL_RenderPresent. The size comes from the renderer, not the window, and on a high-density
// screen the picture is therefore larger than the window's nominal size.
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
    // A file that could not be opened leaves the stream failed, so this one test after the write
    // covers a bad path, a failed write and an empty encoding.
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

// Owns SDL itself along with the window and renderer, so that resetting one pointer undoes a
// half-finished open. The destructor goes from dependent to owner: renderer, window, fonts, then
// SDL as a whole. Either pointer may still be null.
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
    // The variable is looked up at the first call and the answer kept for the rest of the run.
    static const bool enabled = std::getenv("LUDO_TIMINGS") != nullptr;
    if (!enabled) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::fprintf(stderr, "ludo: %s %lld ms after start\n", what, static_cast<long long>(ms.count()));
}

// Holds what lasts from one frame to the next. The session and device are references, so both must
// outlive the window. The SDL session is declared before the renderer and audio because members
// are destroyed in reverse order, and those two must go first.
struct Window::State {
    State(Session& session, platform::Device& device, WindowOptions options)
        : session(session), device(device), options(std::move(options)) {}
    Session& session;
    platform::Device& device;
    WindowOptions options;
    std::unique_ptr<SdlSession> sdl;
    std::unique_ptr<WindowRenderer> renderer;
    std::unique_ptr<WindowAudio> audio;
    UrlOpener opener;
    std::vector<platform::DrawItem> items;
    PresentGate gate;
    bool capturing = false;
    int vsync = 0;
    int frames = 0;
    Uint64 last = 0;        // when the last step ran
    Uint64 frameStart = 0;  // when the current frame's work began
    // Performance counter ticks per second, the divisor that turns counter differences into
    // seconds. It stays 1 until open() sets it.
    double tick = 1;
    // Open means there are resources for close() to release, running means the loop should go on.
    // A quit clears only the second, so close() still has its work to do.
    bool open = false;
    bool running = false;
    int status = 0;
    std::string drawnScene;
    bool fingerActive = false;
    SDL_FingerID activeFinger = 0;

    // A target rate of zero or less counts as 30, which also keeps the division from failing.
    double frameTime() const {
        const int rate = device.time().targetFrameRate > 0 ? device.time().targetFrameRate : 30;
        return 1.0 / rate;
    }
    void handle(const SDL_Event& e);
    void step();
    // Window coordinates (or, with `normalised`, fractions of the window) to canvas units; the
    // renderer's pixels may be more than the window's (a high-density screen).
    platform::Vec2 canvasAt(float x, float y, bool normalised = false) const {
        // For a 540-wide window with a 1080-wide renderer output, a mouse x of 270 is scaled by 2
        // to pixel 540, and a touch at fraction 0.5 gives the same pixel. The ones here and the
        // max below keep a zero-sized window from dividing by zero.
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(sdl->window, &ww, &wh);
        SDL_GetRendererOutputSize(sdl->renderer, &pw, &ph);
        const float sx = normalised ? static_cast<float>(pw) : static_cast<float>(pw) / std::max(1, ww);
        const float sy = normalised ? static_cast<float>(ph) : static_cast<float>(ph) / std::max(1, wh);
        return renderer->toCanvas(x * sx, y * sy);
    }
};

Window::Window(Session& session, platform::Device& device, WindowOptions options)
    : s_(std::make_unique<State>(session, device, std::move(options))) {}

Window::~Window() { close(); }

int Window::status() const { return s_->status; }

int Window::framesStepped() const { return s_->frames; }

platform::Vec2 Window::canvasPoint(float fx, float fy) const { return s_->canvasAt(fx, fy, true); }

// Each failure returns 2 after releasing what was made so far and leaves the open and running
// flags false, so a later frame() returns false and close() does nothing.
int Window::open() {
    State& s = *s_;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay(SDL_GetError());
        // No SdlSession exists yet to do this in its destructor.
        SDL_Quit();
        return s.status = 2;
    }
    s.sdl = std::make_unique<SdlSession>();
    SdlSession& sdl = *s.sdl;
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && refuseVideoDriver(driver, std::getenv("SDL_VIDEODRIVER"))) {
        noDisplay("SDL found only its invisible \"" + std::string(driver) + "\" video driver");
        s.sdl.reset();
        return s.status = 2;
    }
    // The same minimum is set on the window below, so neither the options nor the user's resizing
    // goes under 90 by 160.
    const int w = std::max(90, s.options.width), h = std::max(160, s.options.height);
    sdl.window = SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl.window) {
        const Uint32 flags =
            preferSoftwareRenderer(std::getenv("SDL_RENDER_DRIVER"))
                ? SDL_RENDERER_SOFTWARE
                : SDL_RENDERER_ACCELERATED | (s.device.time().vSyncCount > 0 ? SDL_RENDERER_PRESENTVSYNC : 0);
        // The software renderer draws into the window's own surface, not into a GL texture.
        if (flags == SDL_RENDERER_SOFTWARE) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, flags);
        // When the first choice of renderer cannot be created, software drawing is tried before
        // giving up.
        if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl.window || !sdl.renderer) {
        noDisplay(SDL_GetError());
        s.sdl.reset();
        return s.status = 2;
    }
    SDL_SetWindowMinimumSize(sdl.window, 90, 160);
    if (SDL_RendererInfo info; std::getenv("LUDO_TIMINGS") && SDL_GetRendererInfo(sdl.renderer, &info) == 0)
        std::fprintf(stderr, "ludo: drawing with SDL's %s renderer\n", info.name);
    // SDL may begin with text input on. From here on step() turns it on only while a field has the
    // focus.
    SDL_StopTextInput();

    reportStartupTime("window open", s.options.started);
    if (SDL_RendererInfo info; std::getenv("LUDO_TIMINGS") && SDL_GetRendererInfo(sdl.renderer, &info) == 0)
        std::fprintf(stderr, "ludo: drawing with SDL's %s renderer\n", info.name);
    s.renderer = std::make_unique<WindowRenderer>(sdl.renderer);
    if (s.options.audio) s.audio = std::make_unique<WindowAudio>();
    installSoftwareFrameGrabber(s.device);
    // The callback holds a reference to this state, which is why close() must clear it before the
    // state is destroyed.
    s.device.services().urlOpener = [&s](const std::string& a) { s.opener.open(a); };
    s.device.services().clipboardWriter = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    s.capturing = !s.options.capturePath.empty();
    s.vsync = s.device.time().vSyncCount;
    s.tick = static_cast<double>(SDL_GetPerformanceFrequency());
    // Starting the clock here, after the slow setup, keeps the window's creation time out of the
    // first step.
    s.last = SDL_GetPerformanceCounter();
    s.open = s.running = true;
    return 0;
}

void Window::State::handle(const SDL_Event& e) {
    platform::Input& input = device.input();
    switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Key k;
            // Repeats of a held key are dropped, so holding one gives a single press and a single
            // release. The key variable is read only if keyFor filled it.
            if (!e.key.repeat && keyFor(e.key.keysym.sym, k)) input.keyEvent(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            // Text that arrives with no focused field is dropped.
            if (input.focusedField()) input.textTyped(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // Touches come as finger events below; SDL's mouse copies of them would double them.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                input.pointerMove(canvasAt(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // The first finger down is the pointer until it lifts; other fingers are ignored.
            if (e.type == SDL_FINGERDOWN && !fingerActive) {
                fingerActive = true;
                activeFinger = e.tfinger.fingerId;
            }
            // If finger 5 is down and finger 7 follows, the events of 7 fail this test until 5
            // lifts. Lifting clears the flag but not the id, so this last event still gets through
            // as pointerUp, and the next finger to go down takes over.
            if (fingerActive && e.tfinger.fingerId == activeFinger) {
                if (e.type == SDL_FINGERUP) fingerActive = false;
                const platform::Vec2 at = canvasAt(e.tfinger.x, e.tfinger.y, true);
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
            // Touch copies are skipped here as in the motion case, or one tap would press twice.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                const platform::Vec2 at = canvasAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.pointerDown(at);
                else
                    input.pointerUp(at);
            }
            break;
        case SDL_WINDOWEVENT:
            // Resized, uncovered, restored...: what was presented may be gone.
            gate.invalidate();
            // Focus and pause are reported separately: a window that loses the focus but stays
            // visible is not paused, a minimized one is.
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
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            gate.invalidate();  // the kept picture may be gone with the targets
            break;
        // Mobile systems report the switch to and from the background with these events, which
        // lead to the same pause as minimizing.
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

// Advances the game first and draws afterwards, so the picture shows the state after this step.
// Sound, helper processes and the frame count are served even when nothing changed on screen.
void Window::State::step() {
    const double frameTime = this->frameTime();
    const Uint64 now = SDL_GetPerformanceCounter();
    // A capture run steps the fixed frame time so that its picture repeats exactly.
    const double dt = capturing ? frameTime : std::clamp((now - last) / tick, 0.0, 0.25);
    // Taken before the session runs, so the time the step itself needs counts towards the next
    // one. After a stall of three seconds the game still advances by only 0.25.
    last = now;
    session.step(static_cast<float>(dt));
    // Leaves before drawing, with the status still 0 and this step not counted.
    if (device.services().quitRequested()) {
        running = false;
        return;
    }
    // The display may sleep as a phone's would, until the game asks to keep the screen on.
    if (device.services().keepAwake() != (SDL_IsScreenSaverEnabled() == SDL_FALSE))
        device.services().keepAwake() ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();

    // Text input follows the field that has the focus, checked once a step; on a phone this also
    // shows and hides the keyboard. Testing the current state first avoids repeating the call each
    // frame.
    if (device.input().focusedField() && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!device.input().focusedField() && SDL_IsTextInputActive()) SDL_StopTextInput();
    // The game can change its vsync setting while running, and the renderer is told only when the
    // value differs from the last one seen.
    if (device.time().vSyncCount != vsync) {
        vsync = device.time().vSyncCount;
        SDL_RenderSetVSync(sdl->renderer, vsync > 0 ? 1 : 0);
    }

    platform::collectDrawList(device, items);
    // An unchanged frame keeps the picture already on screen: the loop and its timing stay. A
    // changed one draws again only the area that changed (a turning star, a ticking timer).
    const Damage damage = gate.damage(items);
    const bool present = capturing || damage.any;
    // A null area asks for the whole canvas. A capture always takes that path, so its picture does
    // not depend on what earlier frames left behind.
    if (present) renderer->draw(items, capturing || damage.full ? nullptr : &damage.rect);
    // The length passed is two frame times plus 10 ms, about 77 ms at 30 frames a second, so it
    // exceeds the time to the next step and leaves room for a late one.
    if (audio) audio->feed(device, static_cast<float>(2 * frameTime + 0.01));
    opener.reap();
    ++frames;
    // A count of 0 still captures after the first frame. The picture is read before presenting
    // because the back buffer's content is undefined afterwards.
    if (capturing && frames >= std::max(1, options.captureAfterFrames)) {
        status = writeCapture(sdl->renderer, options.capturePath) ? 0 : 1;
        running = false;
        return;
    }
    if (present) SDL_RenderPresent(sdl->renderer);
    // The name is updated only when a frame was presented, so the report marks the moment the
    // scene reached the screen and comes once per scene change.
    if (present && device.scenes().activeSceneName() != drawnScene) {
        drawnScene = device.scenes().activeSceneName();
        reportStartupTime((drawnScene + " first drawn").c_str(), options.started);
    }
}

bool Window::frame() {
    State& s = *s_;
    if (!s.running) return false;
    s.frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.handle(e);
    // An event such as closing the window may have ended the run, in which case no further step is
    // made.
    if (!s.running) return false;
    // A host that calls more often than the target rate (a 60 Hz display) steps every other call.
    const bool due = s.capturing || (s.frameStart - s.last) / s.tick >= 0.75 * s.frameTime();
    // At a rate of 30 a step is due from 25 ms after the last one: a call at 16.7 ms is skipped,
    // the one at 33.3 ms steps. The margin of a quarter absorbs calls that come slightly early.
    if (due) s.step();
    return s.running;
}

double Window::untilNextFrame() const {
    const State& s = *s_;
    if (s.capturing) return 0;
    // Counted from the start of frame(), so the time spent on events, stepping and drawing is
    // taken off the wait. A frame that overran gives 0, not a negative wait.
    const double spent = (SDL_GetPerformanceCounter() - s.frameStart) / s.tick;
    return std::max(0.0, s.frameTime() - spent);
}

void Window::close() {
    State& s = *s_;
    // Makes a second call harmless, as when runWindow closes and the destructor follows, and
    // covers a window that never opened.
    if (!s.open) return;
    s.open = s.running = false;
    // The device outlives the window, so its callbacks are cleared first; the URL one would
    // otherwise point into destroyed state.
    s.device.services().urlOpener = nullptr;
    s.device.services().clipboardWriter = nullptr;
    s.audio.reset();
    // Must precede the SDL session, whose destructor destroys the SDL renderer this object draws
    // with.
    s.renderer.reset();
    s.sdl.reset();
}

int runWindow(Session& session, platform::Device& device, const WindowOptions& options) {
    Window window(session, device, options);
    if (const int status = window.open()) return status;
    while (window.frame()) {
        const double wait = window.untilNextFrame();
        // The cast rounds down to whole milliseconds: a wait of 28.3 ms sleeps 28, which is still
        // well past the point where the next step is due.
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    const int status = window.status();
    window.close();
    return status;
}

}  // namespace app
