// The SDL window really draws (under a display, e.g. xvfb-run) and fails cleanly without one.
#include "app/window/window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/session/session.h"
#include "app/window/display_check.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/app/decode_png.h"

// SDL's desktop helpers (D-Bus) keep a few allocations to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// A session with one device and nothing of the game on it.
app::SessionConfig bareSession() {
    app::SessionConfig c;
    c.registerScenes = false;
    c.onlineServices = false;
    c.standIns = false;
    return c;
}

// A red screen with a white card carrying black text.
void buildProbe(platform::Device& d) {
    platform::SceneObject& bg = d.scenes().create("Red");
    bg.setLocalPosition({540, 960});
    bg.setSize({1080, 1920});
    bg.add<platform::Image>().color = platform::Color::rgb(0xff0000);
    platform::SceneObject& card = d.scenes().create("Card");
    card.setLocalPosition({540, 300});
    card.setSize({800, 200});
    card.add<platform::Image>().color = platform::Color::white();
    platform::SceneObject& label = d.scenes().create("Label", &card);
    label.setSize({800, 200});
    auto& t = label.add<platform::Text>();
    t.text = "WINDOW";
    t.fontSize = 120;
    t.bold = true;
    t.color = platform::Color::rgb(0x000000);
}

TEST(Window, CapturesWhatItDraws) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run -a)";
    // SDL's own software back end: the same drawing calls without a GPU driver in the process.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    app::Session session(bareSession());
    platform::Device& device = session.device("device");
    platform::DeviceScope scope(device);
    device.scenes().registerScene("Probe", buildProbe);
    device.scenes().loadScene("Probe");
    const auto path = (std::filesystem::temp_directory_path() / "ludo_window_capture_test.png").string();
    app::WindowOptions options;
    options.width = 270, options.height = 480;
    options.capturePath = path;
    options.captureAfterFrames = 3;
    options.audio = false;
    // The window runs in a child process: SDL's process-wide state (and what its X libraries keep
    // to the end) stays out of this test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(app::runWindow(session, device, options));
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const testpng::Decoded png = testpng::decodeFile(path);
    std::filesystem::remove(path);
    ASSERT_EQ(png.w, 270);
    ASSERT_EQ(png.h, 480);
    const unsigned char* red = png.at(135, 400);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 50);
    // Inside the card: white paper and black letters.
    int white = 0, dark = 0;
    for (int y = 50; y < 100; ++y)
        for (int x = 40; x < 230; ++x) {
            const unsigned char* p = png.at(x, y);
            white += p[0] > 220 && p[1] > 220;
            dark += p[0] < 60 && p[1] < 60;
        }
    EXPECT_GT(white, 500);
    EXPECT_GT(dark, 100);
}

TEST(Window, WithoutADisplaySaysSoOnceAndReturnsNonZero) {
    const std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::string oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    setenv("DISPLAY", ":9999", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    app::Session session(bareSession());
    platform::Device& device = session.device("device");
    platform::DeviceScope scope(device);
    testing::internal::CaptureStderr();
    const int status = app::runWindow(session, device, app::WindowOptions{});
    const std::string err = testing::internal::GetCapturedStderr();
    setenv("DISPLAY", oldDisplay.c_str(), 1);
    if (oldDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("no display available"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless --script FILE"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(Window, AnInvisibleDriverIsRefusedUnlessTheUserNamedIt) {
    struct Case {
        const char* started;
        const char* requested;
        bool refused;
    };
    for (const Case& c : {Case{"offscreen", nullptr, true}, Case{"dummy", "", true}, Case{"offscreen", "x11", true},
                          Case{"offscreen", "offscreenx", true}, Case{"offscreen", "offscreen", false},
                          Case{"offscreen", "x11, OFFSCREEN", false}, Case{"dummy", "dummy", false},
                          Case{"x11", nullptr, false}, Case{"wayland", "x11", false}})
        EXPECT_EQ(app::refuseVideoDriver(c.started, c.requested), c.refused)
            << c.started << " / " << (c.requested ? c.requested : "(unset)");
}

// Runs the window in a child process with DISPLAY and WAYLAND_DISPLAY unset and SDL_VIDEODRIVER as
// given (null: unset); returns the exit status and what the child wrote to standard error.
std::pair<int, std::string> runWithoutDisplay(const char* driver, const app::WindowOptions& options) {
    // Tests run side by side: one file per test process.
    const auto errPath =
        (std::filesystem::temp_directory_path() / ("ludo_window_err_" + std::to_string(getpid()) + ".txt")).string();
    const pid_t child = fork();
    if (child < 0) return {-1, "fork failed"};
    if (child == 0) {
        alarm(30);  // a window that runs unseen would otherwise never return
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (driver)
            setenv("SDL_VIDEODRIVER", driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_RENDER_DRIVER", "software", 1);
        const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        app::Session session(bareSession());
        platform::Device& device = session.device("device");
        platform::DeviceScope scope(device);
        device.scenes().registerScene("Probe", buildProbe);
        device.scenes().loadScene("Probe");
        _exit(app::runWindow(session, device, options));
    }
    int status = -1;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {-1, "the child did not exit"};
    std::string err;
    if (FILE* f = std::fopen(errPath.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) err += buf;
        std::fclose(f);
    }
    std::filesystem::remove(errPath);
    return {WEXITSTATUS(status), err};
}

// Without a display SDL starts its offscreen driver by itself: the game must not run unseen.
TEST(Window, WithoutADisplayTheOffscreenFallbackIsTheFailedDisplay) {
    app::WindowOptions options;
    options.audio = false;
    const auto [status, err] = runWithoutDisplay(nullptr, options);
    EXPECT_EQ(status, 2) << err;
    EXPECT_NE(err.find("no display available"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless --script FILE"), std::string::npos) << err;
    // One line of ours (SDL's own libraries may add theirs).
    int ours = 0;
    for (std::size_t at = err.find("ludo: "); at != std::string::npos; at = err.find("ludo: ", at + 1)) ++ours;
    EXPECT_EQ(ours, 1) << err;
}

// Asked for by name, the offscreen driver runs the window (here until its capture).
TEST(Window, TheOffscreenDriverRunsWhenTheUserAsksForIt) {
    const auto path =
        (std::filesystem::temp_directory_path() / ("ludo_window_offscreen_" + std::to_string(getpid()) + ".png"))
            .string();
    app::WindowOptions options;
    options.width = 270, options.height = 480;
    options.capturePath = path;
    options.captureAfterFrames = 2;
    options.audio = false;
    const auto [status, err] = runWithoutDisplay("offscreen", options);
    ASSERT_EQ(status, 0) << err;
    const testpng::Decoded png = testpng::decodeFile(path);
    std::filesystem::remove(path);
    EXPECT_EQ(png.w, 270);
    EXPECT_GT(png.at(135, 400)[0], 200) << "the red probe was drawn";
}

}  // namespace
