// Test: screenshot and text shares through the device's share sheet.
#include "sharing/test.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/share_sheet.h"
#include "sharing/store_link.h"

namespace {

namespace fs = std::filesystem;

// The error-code overload makes a missing path or a failed lookup return false instead of
// throwing, and a directory also counts as no file.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The common exit of the screenshot and text shares. Without a share sheet the request is dropped
// with a warning, and the caller is not told.
void shareThroughSheet(platform::Device& d, const platform::ShareRequest& request) {
    if (platform::ShareSheet* sheet = platform::shareSheet(d))
        sheet->share(request);
    else
        d.log().warning("Share skipped: this device has no share sheet");
}

// "dd-MM-yyyy_HH:mm:ss" in the device's local time (pinned in headless runs, so names repeat).
std::string localStamp(const platform::DeviceServices& services) {
    // Division truncates towards zero, so a negative remainder takes one second more off: -1
    // microsecond gives 0 - 1 = -1, which prints as 31-12-1969_23:59:59.
    const int64_t micros = services.localTimeMicros();
    // The local clock's reading as if it were UTC: whole seconds, rounded down also before 1970.
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0));
    std::tm tm{};
    // The reading already includes the local offset; localtime_r would apply a time zone a second
    // time.
    gmtime_r(&seconds, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d-%m-%Y_%H:%M:%S", &tm);
    return buf;
}

}  // namespace

void Test::describe(platform::ClassBuilder<Test>& b) {
    b.field("ScreenshotName", &Test::ScreenshotName)
        .field("isProcessing", &Test::isProcessing)
        .field("isFocus", &Test::isFocus)
        .op("ShareScreenshotWithText", &Test::ShareScreenshotWithText)
        .op("Screenshot", &Test::Screenshot)
        .op("Clear_SavedScreenShots", &Test::Clear_SavedScreenShots)
        .op("ShareText", &Test::ShareText)
        .op("ShareScore", &Test::ShareScore);
}

// Plain joining with no check: an empty folder would give "/name" at the file system root, so
// callers test for that first.
std::string Test::dataPath(const std::string& name) const { return device().services().dataFolder() + "/" + name; }

void Test::ShareScreenshotWithText() {
    if (device().services().dataFolder().empty()) {
        device().log().error("Screenshot share skipped: this device has no data folder");
        return;
    }
    const std::string path = dataPath(ScreenshotName);
    std::error_code ec;
    if (fileExists(path)) fs::remove(path, ec);
    // The capture gets the bare name, while the routine polls the joined path; both must mean the
    // same file or the wait never ends.
    device().services().captureScreenshotNextFrame(ScreenshotName);
    startRoutine(delayedShare(path, " " + sharing::storeLink(device())));
}

// Both strings are taken by value because the routine outlives its caller's locals across each
// suspension; references would dangle.
platform::Routine Test::delayedShare(std::string path, std::string text) {
    while (!fileExists(path)) co_await platform::WaitSeconds{0.05f};
    platform::ShareRequest r;
    r.text = text;
    r.files = {path};
    r.mimes = {"image/png"};
    r.showChooser = true;
    shareThroughSheet(device(), r);
}

void Test::Screenshot() { startRoutine(GetScreenshot()); }

platform::Routine Test::GetScreenshot() {
    co_await platform::WaitFrame{};
    Save_Screenshot(device().services().readScreenPng());
}

// Writes under a stamped name, such as 05-03-2024_14:07:09_screenshot.png, so shots from different
// seconds do not overwrite each other. Each failure logs an error and ends without sharing.
void Test::Save_Screenshot(const std::vector<unsigned char>& png) {
    if (device().services().dataFolder().empty()) {
        device().log().error("Screenshot not saved: this device has no data folder");
        return;
    }
    const std::string path = dataPath(localStamp(device().services()) + "_" + ScreenshotName);
    if (png.empty()) {
        device().log().error("Screenshot not saved: the screen could not be read");
        return;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the buffered bytes, so the test below also catches a write that fails only
    // at that point.
    out.close();
    if (!out) {
        device().log().error("Screenshot not saved: " + path + " could not be written");
        return;
    }
    startRoutine(DelayedShare_Image(path));
}

platform::Routine Test::DelayedShare_Image(std::string path) {
    while (!fileExists(path)) co_await platform::WaitSeconds{0.05f};
    NativeShare_Image(path);
}

void Test::NativeShare_Image(const std::string& path) {
    platform::ShareRequest r;
    r.text = "Test text";
    r.subject = "Test subject.";
    r.files = {path};
    r.mimes = {"image/png"};
    r.showChooser = true;
    r.chooserTitle = "Select sharing app";
    shareThroughSheet(device(), r);
}

void Test::Clear_SavedScreenShots() {
    const std::string& folder = device().services().dataFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    // Paths are gathered before deleting, since removing entries during the iteration may or may
    // not affect what the iterator returns. Subfolders are not entered, and the extension match is
    // case-sensitive.
    std::vector<fs::path> pngs;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".png") pngs.push_back(e.path());
    for (const fs::path& p : pngs) fs::remove(p, ec);
}

// A request made while isProcessing is set is dropped, not queued. The prefix goes only to the
// log; the shared message is the constant, a newline and the store link.
void Test::shareMessage(const std::string& constant, const char* logPrefix) {
    if (isProcessing) return;
    const std::string message = constant + "\n" + sharing::storeLink(device());
    device().log().info(logPrefix + message);
    startRoutine(ShareTextInAnroid(message));
}

void Test::ShareText() { shareMessage(StaticStrings::SharePrivateLinkMessage2(), "main sharing messege"); }
void Test::ShareScore() { shareMessage(StaticStrings::ShareScreenShotText(), "Share your high score "); }

platform::Routine Test::ShareTextInAnroid(std::string message) {
    isProcessing = true;
    // The send intent: plain text through the app chooser, with an empty subject and chooser title.
    platform::ShareRequest r;
    r.text = message;
    r.type = "text/plain";
    r.showChooser = true;
    shareThroughSheet(device(), r);
    // isFocus may still be true right after the request, so one frame passes for a focus loss to
    // be reported. The loop then holds isProcessing until focus returns; if focus was never lost,
    // the flag clears after that single frame.
    co_await platform::WaitFrame{};
    while (!isFocus) co_await platform::WaitFrame{};
    isProcessing = false;
}

LUDO_REGISTER_SCRIPT(Test)
