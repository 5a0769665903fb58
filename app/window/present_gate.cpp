// The draw-list comparison behind presenting only changed frames.
#include "app/window/present_gate.h"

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

}  // namespace

bool PresentGate::changed(std::span<const platform::DrawItem> items) {
    bool same = valid_ && items.size() == items_.size();
    for (std::size_t i = 0; same && i < items.size(); ++i) {
        const Kept& k = kept_[i];
        // A picture is the same when it is the same object with the same pixel buffer, as the
        // renderer's texture cache decides.
        same = sameLook(items_[i], items[i]) && k.pixels == pixelsOf(items[i]) &&
               std::string_view(texts_).substr(k.textAt, k.textSize) == items[i].text;
    }
    if (same) return false;
    keep(items);
    return true;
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
