// The die notes of both games: text on a pill fitted to it.
#include "app/scenes/throw_note.h"

#include <algorithm>
#include <array>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/headless/text_raster.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app {

namespace {
// The pill's opacity when the note is fully shown; a fade scales it, so a note at 0.5 has its pill
// at 0.48.
constexpr float kPillAlpha = 0.96f;
constexpr float kPadding = 36;  // on each side of the text
}  // namespace

platform::Text& makeThrowNote(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                              platform::Vec3 at, float fontSize) {
    platform::Image& pill = kit::picture(d, name, parent, at, {fontSize * 3, fontSize * 1.6f}, art::kPanelDark,
                                         platform::Color::rgb(0xffffff, kPillAlpha));
    pill.raycastTarget = false;
    // Text and pill share one object: this lets setThrowNote resize the pill and fadeThrowNote
    // find it from the text alone.
    platform::Text& t = pill.gameObject().add<platform::Text>();
    t.fontSize = fontSize;
    t.bold = true;
    t.color = palette::kTextLight;
    t.outlineColor = palette::kPanelDark;
    t.oneLine = true;
    pill.gameObject().setActive(false);
    return t;
}

namespace {

// The notes are a few fixed texts: each is measured once, so that showing one allocates nothing.
float noteWidth(const char* text, float fontSize, bool bold) {
    struct Measured {
        // Compared by address, not by characters, so callers must pass string literals or other
        // text that stays in place unchanged. An empty slot holds null and matches no real text.
        const char* text;
        float fontSize, width;
    };
    static std::array<Measured, 8> cache{};
    for (const Measured& m : cache)
        if (m.text == text && m.fontSize == fontSize) return m.width;
    const float w = TextRaster::shared().lineWidth(decodeUtf8(text), fontSize, bold);
    static std::size_t next = 0;
    // The slots are reused in turn: a ninth measurement replaces the first.
    cache[next++ % cache.size()] = {text, fontSize, w};
    return w;
}

}  // namespace

// Neither activates the note nor restores a faded pill; the caller does both, the latter with
// fadeThrowNote at 1.
void setThrowNote(platform::Text& note, const char* text, platform::Color color) {
    note.text = text;
    note.color = color;
    const float w = noteWidth(text, note.fontSize, note.bold);
    platform::SceneObject& o = note.gameObject();
    // The pill is never narrower than it is high: at font size 100, text 60 wide would need 132
    // but gets 160.
    o.setSize({std::max(w + 2 * kPadding, note.fontSize * 1.6f), note.fontSize * 1.6f});
}

void fadeThrowNote(platform::Text& note, float alpha) {
    note.color.a = alpha;
    if (auto* pill = note.gameObject().get<platform::Image>()) pill->color.a = alpha * kPillAlpha;
}

}  // namespace app
