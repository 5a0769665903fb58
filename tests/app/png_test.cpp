// PNG encoding and the frame grabber: what is written decodes back to the same pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/headless/software_renderer.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/app/decode_png.h"

namespace {

using testpng::decode;

// Checks PNG output by decoding it again with testpng. The first two tests feed encodePng
// directly, with a patterned picture and with unusable input. The last one builds a one-image
// scene on a device, installs the software frame grabber and reads the screen both as bytes and as
// a saved file.
TEST(Png, RoundTripKeepsEveryPixel) {
    const int w = 7, h = 5;  // odd sizes catch row-stride mistakes
    std::vector<unsigned char> rgba(w * h * 4);
    // The cast wraps at 256. Because 37 is odd and there are only 140 bytes, no value repeats, so
    // a swapped channel, pixel or row cannot go unnoticed.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 37 + 11);
    const std::vector<unsigned char> png = platform::encodePng(rgba.data(), w, h);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    const testpng::Decoded d = decode(png);
    EXPECT_EQ(d.w, w);
    EXPECT_EQ(d.h, h);
    EXPECT_EQ(d.rgba, rgba);
}

TEST(Png, RefusesEmptyInput) {
    EXPECT_TRUE(platform::encodePng(nullptr, 4, 4).empty());
    const unsigned char px[4] = {1, 2, 3, 4};
    EXPECT_TRUE(platform::encodePng(px, 0, 1).empty());
}

TEST(FrameGrabber, ScreenPngShowsTheScene) {
    platform::Device device(platform::DeviceConfig{});
    platform::DeviceScope scope(device);
    device.scenes().registerScene("Red", [](platform::Device& d) {
        platform::SceneObject& o = d.scenes().create("Square");
        // The position is the square's centre, so this size covers the whole 1080 by 1920 canvas.
        o.setLocalPosition({540, 960});
        o.setSize({1080, 1920});
        o.add<platform::Image>().color = platform::Color::rgb(0xff0000);
    });
    device.scenes().loadScene("Red");
    device.step(1.0f / 30);
    app::installSoftwareFrameGrabber(device, 54, 96);
    const testpng::Decoded d = decode(device.services().readScreenPng());
    // The size is asserted first because the index below would run past a smaller or empty buffer.
    ASSERT_EQ(d.w, 54);
    ASSERT_EQ(d.h, 96);
    const unsigned char* mid = &d.rgba[(48 * 54 + 27) * 4];
    EXPECT_EQ(mid[0], 255);
    EXPECT_EQ(mid[1], 0);

    const auto file = std::filesystem::temp_directory_path() / "ludo_frame_grabber_test.png";
    ASSERT_TRUE(device.services().captureScreenshot(file.string()));
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
    std::filesystem::remove(file);
}

}  // namespace
