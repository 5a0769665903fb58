// Device services: vibration, screen capture, the data folder, outside addresses, keep-awake,
// reachability, the time of day and quitting.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Device;

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class DeviceServices {
public:
    explicit DeviceServices(Device& device);

    // Vibrates once; writes the trace line "vibrate".
    void vibrate();

    // Writes the current frame as a PNG file (a relative path is taken inside the data folder).
    // Returns false, with a log line, when no renderer is attached or the file cannot be written.
    bool captureScreenshot(const std::string& path);
    // The current frame as PNG bytes (empty when no renderer is attached).
    std::vector<unsigned char> readScreenPng();
    // Writes the next frame as a PNG file (like captureScreenshot), between that frame's start and its
    // scripts: the file appears some frames after the request, as on a phone.
    void captureScreenshotNextFrame(const std::string& path);

    // Puts a text on the system clipboard (through the front end's hook; a headless run only traces
    // "clipboard: TEXT").
    void copyToClipboard(const std::string& text);

    // The app's data folder (preferences, records, logs); created when missing.
    const std::string& dataFolder() const { return dataFolder_; }
    const std::string& packageIdentifier() const { return packageIdentifier_; }

    // Opens an address in the browser or store: the front end decides how; always logged as
    // "open: ADDRESS" in the trace.
    void openUrl(const std::string& address);
    // Keeping the screen on: the window front end lets the display sleep until this is set.
    bool keepAwake() const { return keepAwake_; }
    void setKeepAwake(bool on) { keepAwake_ = on; }

    Reachability internetReachability() const { return reachability_; }
    void setInternetReachability(Reachability r) { reachability_ = r; }  // front ends and tests

    // The time of day: microseconds since 1970-01-01 00:00 on the local clock (UTC plus the zone's
    // offset). Read from the system unless pinned; scripts take the time of day only from here.
    int64_t localTimeMicros() const;
    // Pins the time of day to `micros` now; from then on it moves with the device's own clock (the
    // frames' time), so a headless run sees the same times every time it runs.
    void pinLocalTime(int64_t micros);
    // The system's local time of day, in the same form (what an unpinned device reads).
    static int64_t systemLocalTimeMicros();

    // Asks the front end to end the app after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Front-end hooks: renders the current frame into an RGBA8 buffer of width*height pixels.
    std::function<bool(std::vector<unsigned char>& rgba, int& width, int& height)> frameGrabber;
    std::function<void(const std::string&)> urlOpener;
    std::function<void(const std::string&)> clipboardWriter;

private:
    friend class Device;
    Device& device_;
    std::string dataFolder_;
    std::string packageIdentifier_;
    bool keepAwake_ = false;
    bool quitRequested_ = false;
    std::optional<int64_t> pinnedMicros_;
    double pinnedAt_ = 0;  // the device clock's time when the time of day was pinned
    Reachability reachability_ = Reachability::ViaLocalArea;
};

// Encodes RGBA8 pixels as PNG bytes.
std::vector<unsigned char> encodePng(const unsigned char* rgba, int width, int height);

}  // namespace platform
