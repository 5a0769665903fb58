// Device services: vibration, screen capture, outside addresses and the other host facilities.
#include "platform/device_services.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string_view>

#include "platform/detail/files.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/time.h"

namespace platform {

// Host facilities are reached through hooks that a front end may leave unset, and through the
// device's trace, log, clock and queue of posted work. A screenshot passes from the frame grabber
// through PNG encoding to an atomic file write, with an empty byte vector standing for failure on
// the way. The time of day follows the system clock until it is pinned, and the frame clock from
// then on.
DeviceServices::DeviceServices(Device& device) : device_(device) {}

void DeviceServices::vibrate() { device_.trace("vibrate"); }

int64_t DeviceServices::systemLocalTimeMicros() {
    const auto now = std::chrono::system_clock::now();
    const int64_t sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff counts seconds east of UTC: at UTC+2 it is 7200, so 7,200,000,000 microseconds are
    // added.
    return sinceEpoch + static_cast<int64_t>(local.tm_gmtoff) * 1000000;
}

int64_t DeviceServices::localTimeMicros() const {
    if (!pinnedMicros_) return systemLocalTimeMicros();
    // Pinned to 1,000,000 when the device clock read 2.0 s, a call at 3.5 s gives 1,000,000 +
    // 1,500,000 = 2,500,000.
    return *pinnedMicros_ + static_cast<int64_t>(std::llround((device_.time().time() - pinnedAt_) * 1e6));
}

void DeviceServices::pinLocalTime(int64_t micros) {
    pinnedMicros_ = micros;
    pinnedAt_ = device_.time().time();
}

std::vector<unsigned char> DeviceServices::readScreenPng() {
    if (!frameGrabber) return {};
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // RGBA8 takes four bytes per pixel, so a 2x2 frame needs 16. The encoder receives only a
    // pointer and the dimensions and cannot check the length itself.
    if (!frameGrabber(rgba, w, h) || w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) return {};
    return encodePng(rgba.data(), w, h);
}

bool DeviceServices::captureScreenshot(const std::string& path) {
    if (!frameGrabber) {
        device_.log().error("Screenshot " + path + " not written: no renderer is attached");
        return false;
    }
    const std::vector<unsigned char> png = readScreenPng();
    if (png.empty()) {
        device_.log().error("Screenshot " + path + " not written: the frame could not be read");
        return false;
    }
    const std::string full =
        (path.empty() || path.front() == '/' || dataFolder_.empty()) ? path : dataFolder_ + "/" + path;
    std::string error;
    if (!files::writeAtomically(full, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 0644,
                                error)) {
        device_.log().error("Screenshot not written: " + error);
        return false;
    }
    return true;
}

void DeviceServices::captureScreenshotNextFrame(const std::string& path) {
    // The path is captured by value because the caller's string may be gone when the posted call
    // runs.
    device_.post([this, path] { captureScreenshot(path); });
}

void DeviceServices::copyToClipboard(const std::string& text) {
    if (clipboardWriter)
        clipboardWriter(text);
    else {
        std::string line = "clipboard: ";
        // A newline becomes a backslash and an n, which keeps the text on one trace line.
        for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        device_.trace(line);
    }
}

void DeviceServices::openUrl(const std::string& address) {
    device_.trace("open: " + address);
    if (urlOpener) urlOpener(address);
}

}  // namespace platform
