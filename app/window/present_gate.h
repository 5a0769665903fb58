// Decides whether a frame needs a new picture on screen: only when what it draws has changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/draw_list.h"

namespace app {

// The window steps every frame, but a frame that draws exactly what the last presented one drew
// (a table waiting for a throw) need not be drawn or presented again: drawing is most of what an
// idle window costs. Anything that moves, blinks or counts down changes the draw list, so it is
// presented every frame it changes.
class PresentGate {
public:
    // Whether `items` differ from the list of the last frame presented; when they do, they become
    // that list. Allocates only when the list grows past what it held before.
    bool changed(std::span<const platform::DrawItem> items);
    // The picture on screen may be gone (the window was resized, uncovered or restored): the next
    // frame is presented whatever it draws.
    void invalidate() { valid_ = false; }

private:
    void keep(std::span<const platform::DrawItem> items);

    struct Kept {
        std::size_t textAt, textSize;  // in texts_
        const uint8_t* pixels;         // the picture's pixel buffer when kept
    };
    std::vector<platform::DrawItem> items_;
    std::vector<Kept> kept_;
    // Each kept item's text lives here: a draw list's texts are only views into the scene.
    std::string texts_;
    bool valid_ = false;
};

}  // namespace app
