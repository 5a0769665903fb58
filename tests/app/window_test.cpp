// The SDL window really draws (under a display, e.g. xvfb-run) and fails cleanly without one.
#include "app/window/window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/session/session.h"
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

}  // namespace
