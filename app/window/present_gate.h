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
// What changed between the frame on screen and the next one.
struct Damage {
    bool any = false;     // something to draw at all
    bool full = false;    // the whole picture (first frame, another list, the window was touched)
    platform::Rect rect;  // otherwise: the canvas area that covers every changed item, before and after
};

// Where an item may paint, on the canvas: its rectangle turned about its centre, texts with room
// for what overhangs their box.
platform::Rect paintBounds(const platform::DrawItem& item);

class PresentGate {
public:
    // Whether `items` differ from the list of the last frame presented; when they do, they become
    // that list. Allocates only when the list grows past what it held before.
    bool changed(std::span<const platform::DrawItem> items) { return damage(items).any; }
    // The same, with the area that changed: redrawing the items that meet it over the last picture
    // gives the new one.
    Damage damage(std::span<const platform::DrawItem> items);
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
