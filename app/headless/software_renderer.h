// The software renderer: draws a frame's draw list into an RGBA8 framebuffer of any size, for
// screenshots in headless runs and in the window.
#pragma once

#include <span>
#include <vector>

#include "platform/draw_list.h"

namespace platform {
class Device;
}

namespace app {

class SoftwareRenderer {
public:
    // Colour of the canvas before anything is drawn; bars outside the canvas are black.
    platform::Color background = platform::Color::rgb(0x000000);

    // Draws `items` in order into a width x height framebuffer (row-major RGBA8, opaque), the
    // 1080x1920 canvas scaled to fit and centred. Pictures are sampled bilinearly, nine-slice
    // borders keep their size, fills, rotation and the pressed and dimmed looks apply.
    void render(std::span<const platform::DrawItem> items, int width, int height, std::vector<unsigned char>& rgba);

private:
    std::vector<platform::DrawItem> scratch_;
};

// Renders the device's current scene into `rgba` at width x height.
void renderScene(platform::Device& device, int width, int height, std::vector<unsigned char>& rgba);

// Makes the software renderer the device's frame grabber (DeviceServices::captureScreenshot and
// readScreenPng), rendering frames at width x height.
void installSoftwareFrameGrabber(platform::Device& device, int width = 1080, int height = 1920);

}  // namespace app
