// Interface icons: white glyphs on a soft shadow (the coin and the emoji face in colour).
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/art/art_cache.h"
#include "app/art/common_art_parts.h"
#include "app/art/palette.h"
#include "platform/picture.h"

namespace app::detail {

namespace {

using namespace platform::paint;
using platform::Color;
using platform::Picture;

// Turns a table of named drawing callbacks into the interface icons. registerIconArt gives
// addCachedPicture a name and a callback for each table entry; when that callback runs, icon()
// sets up a canvas, lets the entry paint on it, adds the shadow and names the result. The helpers
// below return shapes and paint nothing, so an entry can join, cut or grow them before it fills.
// Within an entry the order of fills matters, since later ones cover or erase earlier ones.
const Color kInk = Color::white();

// The cone starts at x 40, inside the box that runs to 44, so the union has no seam. The space
// right of x 66 stays free for the waves or the cross.
Shape speaker() { return unite(roundRect(22, 48, 22, 32, 4), polygon({{40, 50}, {66, 28}, {66, 100}, {40, 78}})); }

Shape note() {
    Shape s = unite(rotate(ellipse(44, 90, 15, 11), 44, 90, -20), rotate(ellipse(90, 80, 15, 11), 90, 80, -20));
    s = unite(s, rect(54, 30, 8, 60));
    s = unite(s, rect(100, 22, 8, 58));
    return unite(s, polygon({{54, 30}, {108, 18}, {108, 34}, {54, 46}}));
}

Shape slash() { return line({24, 24}, {104, 104}, 11); }

// The ellipse is cut at its own centre line, so only its upper half is left as shoulders. With top
// 30 and k 1 the head spans y 31 to 65 and the shoulders 70 to 100.
Shape person(float cx, float top, float k) {
    return unite(circle(cx, top + 18 * k, 17 * k),
                 intersect(ellipse(cx, top + 70 * k, 32 * k, 30 * k), rect(0, 0, 128, top + 70 * k)));
}

using Glyph = std::function<void(Canvas&)>;

struct IconDef {
    const char* name;
    Glyph draw;
    // Changes only the shadow's strength. It comes last and has a default, so white entries can
    // leave it out.
    bool coloured = false;
};

std::vector<IconDef> iconDefs() {
    return {
        {"icon_back",
         [](Canvas& c) {
             c.fill(unite(line({76, 30}, {42, 64}, 15), line({42, 64}, {76, 98}, 15)), kInk);
             c.fill(line({46, 64}, {98, 64}, 15), kInk);
         }},
        {"icon_settings",
         [](Canvas& c) {
             Shape g = circle(64, 64, 36);
             // One tooth at the top, turned about the centre in 45 degree steps. It spans y 14 to
             // 38 and the disc begins at 28, so each tooth is rooted 10 deep.
             for (int i = 0; i < 8; ++i) g = unite(g, rotate(roundRect(56, 14, 16, 24, 4), 64, 64, i * 45.0f));
             c.fill(subtract(g, circle(64, 64, 15)), kInk);
         }},
        {"icon_sound_on",
         [](Canvas& c) {
             c.fill(speaker(), kInk);
             c.fill(arc(66, 64, 20, 8, 45, 135), kInk);
             c.fill(arc(66, 64, 36, 8, 40, 140), kInk);
         }},
        {"icon_sound_off",
         [](Canvas& c) {
             c.fill(speaker(), kInk);
             c.fill(unite(line({80, 48}, {108, 80}, 9), line({108, 48}, {80, 80}, 9)), kInk);
         }},
        {"icon_music_on", [](Canvas& c) { c.fill(note(), kInk); }},
        {"icon_music_off",
         [](Canvas& c) {
             // The slash, grown by 6, first cuts a clear band through the note; without it the
             // white bar would merge with the white note.
             c.fill(subtract(note(), grow(slash(), 6)), kInk);
             c.fill(slash(), kInk);
         }},
        {"icon_vibration",
         [](Canvas& c) {
             c.fill(subtract(roundRect(42, 18, 44, 92, 10), roundRect(50, 28, 28, 66, 4)), kInk);
             c.fill(circle(64, 101, 4), kInk);
             for (float side : {-1.0f, 1.0f}) {
                 // Mirrors the marks: x is 30 or 98, and the zigzag swings 8 outward, to 22 or
                 // 106.
                 const float x = 64 + side * 34;
                 c.fill(unite(line({x, 40}, {x + side * 8, 52}, 6), line({x + side * 8, 52}, {x, 64}, 6)), kInk);
                 c.fill(unite(line({x, 64}, {x + side * 8, 76}, 6), line({x + side * 8, 76}, {x, 88}, 6)), kInk);
             }
         }},
        {"icon_share",
         [](Canvas& c) {
             c.fill(unite(line({38, 64}, {88, 36}, 8), line({38, 64}, {88, 92}, 8)), kInk);
             for (const Point p : {Point{38, 64}, Point{88, 36}, Point{88, 92}}) c.fill(circle(p.x, p.y, 16), kInk);
         }},
        {"icon_chat",
         [](Canvas& c) {
             c.fill(unite(roundRect(16, 22, 96, 68, 22), polygon({{34, 84}, {58, 84}, {30, 108}})), kInk);
             // Erase takes bubble pixels away, so the dots are holes and not paint.
             for (int i = 0; i < 3; ++i) c.fill(circle(44 + i * 20.0f, 56, 7), kInk, Blend::Erase);
         }},
        {"icon_emoji",
         [](Canvas& c) {
             c.fill(circle(64, 64, 48),
                    radial({50, 46}, 70, {{0, Color::rgb(0xfff3a0)}, {0.6f, palette::kGold}, {1, palette::kGoldDark}}));
             c.fill(outline(circle(64, 64, 48), 3), darker(palette::kGoldDark, 0.2f));
             c.fill(ellipse(47, 52, 7, 10), palette::kText);
             c.fill(ellipse(81, 52, 7, 10), palette::kText);
             c.fill(arc(64, 62, 28, 7, 115, 245), palette::kText);
             c.fill(ellipse(52, 34, 12, 7), {1, 1, 1, 0.5f});
         },
         true},
        {"icon_close",
         [](Canvas& c) {
             c.fill(unite(line({34, 34}, {94, 94}, 15), line({94, 34}, {34, 94}, 15)), kInk);
         }},
        {"icon_coin",
         [](Canvas& c) {
             // The dark disc sits 6 lower than the face, so only a sliver of it shows below, as
             // the coin's edge.
             c.fill(circle(64, 68, 48), palette::kGoldDark);
             c.fill(circle(64, 62, 48),
                    radial({50, 44}, 70, {{0, palette::kGoldLight}, {0.55f, palette::kGold}, {1, palette::kGoldDark}}));
             c.fill(ring(64, 62, 38, 33), withAlpha(palette::kGoldDark, 0.7f));
             c.fill(polygon(starPoints(64, 64, 24, 10, 5)), withAlpha(palette::kGoldDark, 0.85f));
             c.fill(ellipse(48, 38, 12, 6), {1, 1, 1, 0.6f});
         },
         true},
        {"icon_friends",
         [](Canvas& c) {
             c.fill(person(82, 26, 0.85f), {1, 1, 1, 0.7f});
             // Has to stay between the two figures: it clears the front one's outline, grown by 5,
             // out of the back one, which leaves a gap where they overlap.
             c.fill(grow(person(52, 30, 1), 5), kInk, Blend::Erase);
             c.fill(person(52, 30, 1), kInk);
         }},
        {"icon_plus",
         [](Canvas& c) {
             c.fill(unite(line({64, 26}, {64, 102}, 18), line({26, 64}, {102, 64}, 18)), kInk);
         }},
        {"icon_home",
         [](Canvas& c) {
             const Shape house = unite(polygon({{64, 18}, {112, 60}, {16, 60}}), rect(30, 56, 68, 50));
             c.fill(subtract(house, roundRect(54, 72, 20, 34, 4)), kInk);
         }},
        {"icon_lock",
         [](Canvas& c) {
             c.fill(arc(64, 52, 24, 10, 270, 90), kInk);
             // The legs carry on the ends of the arc, whose radius 24 and width 10 match x 35 to
             // 45. They reach y 64, past the body's top at 58.
             c.fill(rect(35, 52, 10, 12), kInk);
             c.fill(rect(83, 52, 10, 12), kInk);
             c.fill(subtract(roundRect(26, 58, 76, 54, 10), unite(circle(64, 80, 8), rect(60, 80, 8, 16))), kInk);
         }},
        {"icon_play",
         [](Canvas& c) {
             c.fill(grow(polygon({{44, 28}, {100, 64}, {44, 100}}), 4), kInk);
         }},
        {"icon_camera",
         [](Canvas& c) {
             c.fill(roundRect(44, 26, 40, 18, 6), kInk);
             c.fill(subtract(roundRect(16, 38, 96, 66, 14), circle(64, 71, 24)), kInk);
             c.fill(circle(64, 71, 14), kInk);
         }},
        {"icon_info",
         [](Canvas& c) {
             c.fill(ring(64, 64, 50, 40), kInk);
             c.fill(circle(64, 40, 7), kInk);
             c.fill(roundRect(58, 54, 12, 40, 4), kInk);
         }},
    };
}

// The table's coordinates assume this 128 by 128 canvas.
Picture icon(const IconDef& def) {
    Canvas c(128, 128);
    def.draw(c);
    softShadow(c, 3, 6, def.coloured ? 0.3f : 0.4f);
    return c.toPicture(def.name);
}

}  // namespace

void registerIconArt(platform::PictureBank& bank) {
    // The table is a temporary that ends with the loop, so the callback keeps its own copy of def
    // and can run later. The names are string literals and outlive both.
    for (const IconDef& def : iconDefs()) addCachedPicture(bank, def.name, [def] { return icon(def); });
}

}  // namespace app::detail
