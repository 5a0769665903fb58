// Generic avatars: eight cartoon faces, each on its own coloured disc.
#include <string>

#include "app/art/art_cache.h"
#include "app/art/art_names.h"
#include "app/art/common_art_parts.h"
#include "app/art/palette.h"
#include "platform/picture.h"

namespace app::detail {

namespace {

using namespace platform::paint;
using platform::Color;
using platform::Picture;

// The style is read twice per avatar: drawHairBack paints what lies behind the head, drawHairFront
// what lies over it. Long, Ponytail and Curly have a part in both passes; a style without a case
// in the first draws nothing there.
enum class Hair { Short, Bun, Spiky, Long, Cap, Bald, Curly, Ponytail };

// The hair colour does more than fill hair: brows, beard and, for Hair::Cap, the cap itself are
// shaded from it. The disc colour also tints the shoulders.
struct Face {
    Color disc, skin, hair;
    Hair style;
    bool glasses, beard, blush;
};

// A row's position is the number in the picture's name, so swapping two rows swaps the faces that
// art::avatar(i) stands for.
const Face kFaces[art::kAvatarCount] = {
    {Color::rgb(0x5b8def), Color::rgb(0xf6c9a0), Color::rgb(0x4a2c17), Hair::Short, false, false, true},
    {Color::rgb(0xef6b8d), Color::rgb(0xe8b48a), Color::rgb(0x2b1a10), Hair::Bun, false, false, true},
    {Color::rgb(0x48c28a), Color::rgb(0xc98b5e), Color::rgb(0x1b1b1b), Hair::Spiky, true, false, false},
    {Color::rgb(0xf2a33a), Color::rgb(0xf8d5b5), Color::rgb(0xe0a030), Hair::Long, false, false, true},
    {Color::rgb(0x8a62e0), Color::rgb(0x9c6644), Color::rgb(0xd23b3b), Hair::Cap, false, false, false},
    {Color::rgb(0x3fb8c9), Color::rgb(0xf0c09a), Color::rgb(0x7a5230), Hair::Bald, true, true, false},
    {Color::rgb(0xe35d5d), Color::rgb(0x7b4a2e), Color::rgb(0x161010), Hair::Curly, false, false, true},
    {Color::rgb(0x7cc443), Color::rgb(0xf3cfae), Color::rgb(0xa0522d), Hair::Ponytail, false, false, true},
};

constexpr float C = 96;  // centre of the 192x192 picture

void drawHairBack(Canvas& c, const Face& f) {
    const Fill hair = linear({0, 30}, {0, 170}, lighter(f.hair, 0.15f), darker(f.hair, 0.2f));
    switch (f.style) {
        case Hair::Long:
            c.fill(roundRect(C - 50, 52, 100, 100, 40), hair);
            break;
        case Hair::Ponytail:
            c.fill(rotate(ellipse(C + 50, 96, 16, 34), C + 50, 96, 25), hair);
            break;
        case Hair::Curly:
            // Curls sit 12 px apart with a radius of 16, so neighbours overlap into one mass from
            // x = 32 to 160, wider than the head's 50 to 142.
            for (int i = 0; i < 9; ++i) c.fill(circle(C - 48 + i * 12.0f, 64 + (i % 2) * 6.0f, 16), hair);
            break;
        default:
            break;
    }
}

void drawHairFront(Canvas& c, const Face& f) {
    const Fill hair = linear({0, 30}, {0, 110}, lighter(f.hair, 0.2f), darker(f.hair, 0.15f));
    // The top of a circle cut off at y = 84, which leaves the eyes free, as they start at y = 98 -
    // 8 = 90.
    const Shape crown = intersect(circle(C, 92, 46), rect(0, 0, 192, 84));
    switch (f.style) {
        case Hair::Short:
            c.fill(unite(crown, ellipse(C - 20, 64, 30, 14)), hair);
            break;
        case Hair::Bun:
            c.fill(unite(crown, circle(C, 36, 20)), hair);
            break;
        case Hair::Spiky: {
            Shape s = intersect(circle(C, 94, 46), rect(0, 0, 192, 78));
            for (int i = 0; i < 5; ++i) {
                const float x = C - 40 + i * 20.0f;
                s = unite(s, polygon({{x - 12, 64}, {x + 2, 30 + (i % 2) * 8.0f}, {x + 12, 64}}));
            }
            c.fill(s, hair);
            break;
        }
        case Hair::Long:
        case Hair::Ponytail:
            c.fill(unite(crown, ellipse(C + 12, 62, 36, 16)), hair);
            break;
        case Hair::Cap:
            c.fill(intersect(circle(C, 90, 48), rect(0, 0, 192, 76)),
                   linear({0, 40}, {0, 76}, lighter(f.hair, 0.2f), f.hair));
            c.fill(roundRect(C - 8, 68, 70, 12, 6), darker(f.hair, 0.2f));
            c.fill(circle(C, 43, 6), lighter(f.hair, 0.4f));
            break;
        case Hair::Bald:
            c.fill(ellipse(C - 14, 58, 14, 6), {1, 1, 1, 0.35f});
            break;
        case Hair::Curly:
            for (int i = 0; i < 7; ++i) c.fill(circle(C - 36 + i * 12.0f, 54 + (i % 2) * 4.0f, 14), hair);
            break;
    }
}

Picture avatar(int index) {
    const Face& f = kFaces[index];
    Canvas c(192, 192);
    const Shape disc = circle(C, C, 92);
    c.fill(disc, radial({C - 30, C - 40}, 150, lighter(f.disc, 0.3f), darker(f.disc, 0.25f)));
    // The figure gets a canvas of its own because the Mask fill below trims whatever has been
    // painted there: shoulders and long hair are cut at the disc's edge, while the disc on the
    // other canvas stays whole.
    Canvas face(192, 192);
    drawHairBack(face, f);
    // Shoulders, neck, head, ears.
    face.fill(ellipse(C, 196, 70, 48), linear({0, 150}, {0, 192}, lighter(f.disc, 0.55f), lighter(f.disc, 0.35f)));
    face.fill(rect(C - 14, 124, 28, 30), darker(f.skin, 0.12f));
    // Ears are centred on the sides of the head, 46 px from the midline, and come before it so
    // that the head covers their inner halves.
    face.fill(circle(C - 46, 100, 11), darker(f.skin, 0.05f));
    face.fill(circle(C + 46, 100, 11), darker(f.skin, 0.05f));
    face.fill(ellipse(C, 96, 46, 50), radial({C - 14, 80}, 70, lighter(f.skin, 0.12f), darker(f.skin, 0.1f)));
    drawHairFront(face, f);
    // Eyes, brows, mouth.
    for (float side : {-1.0f, 1.0f}) {
        const float x = C + side * 18;
        face.fill(ellipse(x, 98, 6, 8), palette::kText);
        face.fill(circle(x + 2, 95, 2), Color::white());
        face.fill(line({x - 8, 83}, {x + 8, 82 + side * 1}, 4), darker(f.hair, 0.1f));
        if (f.blush) face.fill(ellipse(x + side * 10, 114, 8, 5), {1, 0.45f, 0.45f, 0.35f});
        if (f.glasses) face.fill(ring(x, 98, 15, 11), Color::rgb(0x2a2340));
    }
    // The rims end at x = 78 + 15 = 93 and start again at 114 - 15 = 99; a bridge from 92 to 100
    // reaches both.
    if (f.glasses) face.fill(line({C - 4, 96}, {C + 4, 96}, 4), Color::rgb(0x2a2340));
    if (f.beard) face.fill(intersect(ellipse(C, 110, 44, 36), rect(0, 112, 192, 80)), darker(f.hair, 0.05f));
    // Angles run clockwise from the top, so 120 to 240 passes through the bottom: a smile. Painted
    // after the beard, which would otherwise hide it.
    face.fill(arc(C, 106, 16, 5, 120, 240), Color::rgb(0x8a2b2b));
    // Keeps the figure inside the disc.
    face.fill(disc, Color::white(), Blend::Mask);
    c.draw(face, 0, 0);
    // Covers radius 88 to 94, so it hides the disc's edge at 92 and the trimmed edge of the
    // figure.
    c.fill(ring(C, C, 94, 88), Color::white());
    softShadow(c, 3, 7, 0.35f);
    return c.toPicture(art::avatar(index));
}

}  // namespace

void registerAvatarArt(platform::PictureBank& bank) {
    // The index is captured by value since the generator runs later, when the loop is over.
    for (int i = 0; i < art::kAvatarCount; ++i) addCachedPicture(bank, art::avatar(i), [i] { return avatar(i); });
}

}  // namespace app::detail
