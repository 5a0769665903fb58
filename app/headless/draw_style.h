// How both renderers interpret a draw item: the pressed and dimmed looks, aspect fitting, and
// where nine-slice borders go. Shared so that the window and the software renderer agree.
#pragma once

#include <algorithm>

#include "platform/draw_list.h"
#include "platform/picture.h"

namespace app {

// A held button shrinks a little about its centre.
inline constexpr float kPressedScale = 0.95f;
inline constexpr float kPressedShade = 0.8f;
inline constexpr float kDimmedShade = 0.6f;
inline constexpr float kDimmedAlpha = 0.8f;

// The rectangle an item really fills (pressed shrink, preserveAspect fit), on the canvas.
inline platform::Rect effectiveRect(const platform::DrawItem& item) {
    platform::Rect r = item.rect;
    if (item.preserveAspect && item.picture && item.picture->width > 0 && item.picture->height > 0 && r.w > 0 &&
        r.h > 0) {
        const float pa = static_cast<float>(item.picture->width) / item.picture->height;
        if (r.w / r.h > pa) {
            const float w = r.h * pa;
            r.x += (r.w - w) / 2, r.w = w;
        } else {
            const float h = r.w / pa;
            r.y += (r.h - h) / 2, r.h = h;
        }
    }
    if (item.pressed) {
        const float w = r.w * kPressedScale, h = r.h * kPressedScale;
        r.x += (r.w - w) / 2, r.y += (r.h - h) / 2, r.w = w, r.h = h;
    }
    return r;
}

// The tint an item is drawn with after its pressed and dimmed looks.
inline platform::Color effectiveColor(const platform::DrawItem& item) {
    platform::Color c = item.color;
    if (item.pressed) c.r *= kPressedShade, c.g *= kPressedShade, c.b *= kPressedShade;
    if (item.dimmed) c.r *= kDimmedShade, c.g *= kDimmedShade, c.b *= kDimmedShade, c.a *= kDimmedAlpha;
    return c;
}

// Nine-slice borders on the canvas: a picture pixel is one canvas unit, scaled down together when
// the rectangle is smaller than the two borders.
struct SliceBorders {
    float l = 0, t = 0, r = 0, b = 0;
    bool any() const { return l > 0 || t > 0 || r > 0 || b > 0; }
};
inline SliceBorders sliceBorders(const platform::Picture& p, float w, float h) {
    SliceBorders s{float(p.sliceL), float(p.sliceT), float(p.sliceR), float(p.sliceB)};
    const float kx = s.l + s.r > w && s.l + s.r > 0 ? w / (s.l + s.r) : 1;
    const float ky = s.t + s.b > h && s.t + s.b > 0 ? h / (s.t + s.b) : 1;
    const float k = std::min(kx, ky);
    s.l *= k, s.r *= k, s.t *= k, s.b *= k;
    return s;
}

// Maps a position along one axis of the drawn rectangle (0..size, canvas units) to the picture's
// pixel axis (0..pixels), keeping the border spans at their size.
inline float sliceMap(float at, float size, float b0, float b1, int p0, int p1, int pixels) {
    if (b0 <= 0 && b1 <= 0) return size > 0 ? at / size * pixels : 0;
    if (at < b0) return b0 > 0 ? at / b0 * p0 : 0;
    if (at > size - b1) return b1 > 0 ? pixels - (size - at) / b1 * p1 : pixels;
    const float mid = size - b0 - b1;
    return p0 + (mid > 0 ? (at - b0) / mid : 0) * (pixels - p0 - p1);
}

}  // namespace app
