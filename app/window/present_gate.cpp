// The draw-list comparison behind presenting only changed frames.
#include "app/window/present_gate.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/picture.h"

namespace app {

namespace {

bool sameRect(const platform::Rect& a, const platform::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

const uint8_t* pixelsOf(const platform::DrawItem& item) { return item.picture ? item.picture->rgba.data() : nullptr; }

// Everything the renderer reads from an item but its text.
bool sameLook(const platform::DrawItem& a, const platform::DrawItem& b) {
    return a.kind == b.kind && sameRect(a.rect, b.rect) && a.rotation == b.rotation && a.picture == b.picture &&
           a.color == b.color && a.fillAmount == b.fillAmount && a.fillMethod == b.fillMethod &&
           a.clockwise == b.clockwise && a.preserveAspect == b.preserveAspect && a.pressed == b.pressed &&
           a.dimmed == b.dimmed && a.fontSize == b.fontSize && a.align == b.align && a.bold == b.bold &&
           a.outline == b.outline && a.placeholder == b.placeholder && a.password == b.password;
}

platform::Rect unite(const platform::Rect& a, const platform::Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

platform::Rect paintBounds(const platform::DrawItem& item) {
    platform::Rect r = item.rect;
    if (item.rotation != 0) {
        // Any turn stays inside the circle through the corners.
        const float half = std::sqrt(r.w * r.w + r.h * r.h) / 2;
        r = {r.x + r.w / 2 - half, r.y + r.h / 2 - half, 2 * half, 2 * half};
    }
    // Texts may overhang their box by an outline and a line that did not fit; pictures by a pixel.
    const float margin = item.kind == platform::DrawItem::Kind::Image ? 4 : std::max(8.0f, item.fontSize);
    return {r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin};
}

Damage PresentGate::damage(std::span<const platform::DrawItem> items) {
    Damage out;
    if (!valid_ || items.size() != items_.size()) {
        out.any = out.full = true;
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Kept& k = kept_[i];
            // A picture is the same when it is the same object with the same pixel buffer, as the
            // renderer's texture cache decides.
            const bool same = sameLook(items_[i], items[i]) && k.pixels == pixelsOf(items[i]) &&
                              std::string_view(texts_).substr(k.textAt, k.textSize) == items[i].text;
            if (same) continue;
            const platform::Rect both = unite(paintBounds(items_[i]), paintBounds(items[i]));
            out.rect = out.any ? unite(out.rect, both) : both;
            out.any = true;
        }
    }
    if (out.any) keep(items);
    return out;
}

void PresentGate::keep(std::span<const platform::DrawItem> items) {
    items_.assign(items.begin(), items.end());
    texts_.clear();
    kept_.clear();
    for (platform::DrawItem& item : items_) {
        kept_.push_back({texts_.size(), item.text.size(), pixelsOf(item)});
        texts_ += item.text;
        item.text = {};  // the view may dangle once the scene changes; the copy above is compared
    }
    valid_ = true;
}

}  // namespace app
