// The SDL2 window front end: a phone-shaped portrait window that steps and draws the device.
#pragma once

#include <chrono>
#include <string>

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

// Opens the window on `device` (one of the session's) and steps the session's frames until the
// window closes or the app asks to quit. The device should have its first scene requested. Returns
// the exit status; without a display it prints one line to standard error and returns 2.
int runWindow(Session& session, platform::Device& device, const WindowOptions& options);

// With LUDO_TIMINGS set: "ludo: WHAT N ms after start" on standard error, N counted from `started`.
void reportStartupTime(const char* what, std::chrono::steady_clock::time_point started);

}  // namespace app
