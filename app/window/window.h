// The SDL2 window front end: a phone-shaped portrait window that steps and draws the device.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/math.h"

namespace platform {
class Device;
}

namespace app {

class Session;

struct WindowOptions {
    // Window size in pixels; the 1080x1920 canvas is scaled to fit and letterboxed.
    int width = 540, height = 960;
    // Test capture: after `captureAfterFrames` frames write the window's frame to `capturePath`
    // as a PNG and return 0 (a failed write returns 1). Empty path: run until closed.
    std::string capturePath;
    int captureAfterFrames = 0;
    bool audio = true;
    std::string title = "Ludo";
    // With LUDO_TIMINGS set in the environment, the first frame drawn of each scene is reported on
    // standard error in milliseconds since this moment (the program's start).
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The window's run in three steps, so that a loop of the host's (the browser's animation frames)
// can drive it as well as runWindow's own: open, then frame after frame, then close.
class Window {
public:
    Window(Session& session, platform::Device& device, WindowOptions options);
    ~Window();  // closes
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its renderer: 0, or the exit status (2 without a display, with one line
    // on standard error).
    int open();
    // Handles the events, steps the session when a frame is due and draws it; false once the run is
    // over (the window closed, the app quit, the test capture written), with status() its exit status.
    bool frame();
    // Seconds until the next frame is due (the native loop sleeps them).
    double untilNextFrame() const;
    int status() const;
    // Frames stepped so far (a call of frame() that was not due steps none).
    int framesStepped() const;
    // A point given as fractions of the window's width and height (as touches come), in canvas
    // units; only while the window is open.
    platform::Vec2 canvasPoint(float fx, float fy) const;
    // Ends the run and lets the window go (also done by the destructor).
    void close();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Opens the window on `device` (one of the session's) and steps the session's frames until the
// window closes or the app asks to quit. The device should have its first scene requested. Returns
// the exit status; without a display it prints one line to standard error and returns 2.
int runWindow(Session& session, platform::Device& device, const WindowOptions& options);

// With LUDO_TIMINGS set: "ludo: WHAT N ms after start" on standard error, N counted from `started`.
void reportStartupTime(const char* what, std::chrono::steady_clock::time_point started);

}  // namespace app
