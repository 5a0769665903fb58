// The online match's own pictures: 6 packs of 12 emoji faces and the place marks 1 to 4.
#include <cmath>
#include <string>

#include "app/art/art.h"
#include "app/art/art_cache.h"
#include "app/headless/text_raster.h"
#include "platform/device.h"
#include "platform/paint.h"
#include "platform/picture.h"

namespace app {
namespace {

using namespace platform::paint;
using platform::Color;

constexpr int kSize = 128;

// One face per emoji: the pack picks the skin colour, the number within the pack the expression.
platform::Picture emojiPicture(int number) {
    static const Color skins[] = {Color::rgb(0xffcc33), Color::rgb(0xff8a65), Color::rgb(0x81c784),
                                  Color::rgb(0x64b5f6), Color::rgb(0xba68c8), Color::rgb(0xf06292)};
    const int pack = number / 12, face = number % 12;
    Canvas c(kSize, kSize);
    const float cx = 64, cy = 64;
    c.fill(circle(cx, cy, 54),
           radial({cx - 16, cy - 20}, 80, lighter(skins[pack % 6], 0.3f), darker(skins[pack % 6], 0.15f)));
    const Color ink = Color::rgb(0x3a2a1a);
    // Eyes: open, closed arcs, or winking.
    if (face % 4 == 1) {
        c.fill(arc(cx - 20, cy - 10, 9, 4, -70, 70), ink);
        c.fill(arc(cx + 20, cy - 10, 9, 4, -70, 70), ink);
    } else {
        c.fill(ellipse(cx - 20, cy - 12, 6, 9), ink);
        if (face % 4 == 2)
            c.fill(line({cx + 12, cy - 12}, {cx + 28, cy - 12}, 4), ink);
        else
            c.fill(ellipse(cx + 20, cy - 12, 6, 9), ink);
    }
    // Mouth: smile, frown, open, flat, by the face number.
    switch (face % 3 + (face / 6) * 3) {
        case 0:
            c.fill(arc(cx, cy + 6, 24, 6, 110, 250), ink);
            break;
        case 1:
            c.fill(arc(cx, cy + 40, 20, 6, -60, 60), ink);
            break;
        case 2:
            c.fill(ellipse(cx, cy + 24, 12, 14), ink);
            break;
        case 3:
            c.fill(line({cx - 18, cy + 24}, {cx + 18, cy + 24}, 6), ink);
            break;
        case 4:
            c.fill(arc(cx, cy + 2, 30, 8, 100, 260), ink);
            break;
        default:
            c.fill(ellipse(cx, cy + 26, 20, 8), ink);
            break;
    }
    if (face >= 9) c.fill(ellipse(cx + 36, cy - 28, 6, 10), Color::rgb(0x4fc3f7));  // a drop for the last three
    c.dropShadow(0, 3, 4, Color{0, 0, 0, 0.35f});
    return c.toPicture("emoji_" + std::to_string(number));
}

platform::Picture placePicture(int place) {
    static const Color medals[] = {Color::rgb(0xffd54f), Color::rgb(0xcfd8dc), Color::rgb(0xd7a26b),
                                   Color::rgb(0x90a4ae)};
    Canvas c(kSize, kSize);
    c.fill(circle(64, 64, 50), radial({50, 46}, 80, lighter(medals[place - 1], 0.4f), darker(medals[place - 1], 0.2f)));
    c.fill(ring(64, 64, 50, 43), darker(medals[place - 1], 0.35f));
    // The place written out ("1st"), as a player reads it.
    static const char* const kNames[] = {"1st", "2nd", "3rd", "4th"};
    const TextBitmap text = TextRaster::shared().render(kNames[place - 1], 42, true, 100, 60, TextAlignH::Center);
    const int left = 14 + text.originX, top = 34 + text.originY;
    const Color ink = Color::rgb(0x4e342e);
    c.fill(rect(0, 0, kSize, kSize), Fill{[&text, left, top, ink](float x, float y) {
               const int px = static_cast<int>(x) - left, py = static_cast<int>(y) - top;
               if (px < 0 || py < 0 || px >= text.width || py >= text.height) return Color{0, 0, 0, 0};
               return withAlpha(ink, text.fill[static_cast<size_t>(py) * text.width + px] / 255.0f);
           }});
    return c.toPicture("place_" + std::to_string(place));
}

}  // namespace

std::string emojiPictureName(int number) { return "emoji_" + std::to_string(number); }

void registerOnlineArt(platform::Device& device) {
    // Made once per process and shared by every device (tests and scenarios run several).
    for (int n = 0; n < 72; ++n)
        addCachedPicture(device.pictures(), emojiPictureName(n), [n] { return emojiPicture(n); });
    for (int p = 1; p <= 4; ++p)
        addCachedPicture(device.pictures(), "place_" + std::to_string(p), [p] { return placePicture(p); });
}

}  // namespace app
