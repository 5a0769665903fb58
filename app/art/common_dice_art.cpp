// Dice pictures: the six faces and a shared tumbling sequence for the roll animation.
#include <cmath>
#include <string>
#include <vector>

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

constexpr float kSize = 160, kCentre = 78, kHalf = 64, kPipOffset = 34, kPipRadius = 12;

// Pip positions of each face, in units of the pip offset from the centre.
std::vector<Point> pipLayout(int value) {
    switch (value) {
        case 0:
            return {};
        case 1:
            return {{0, 0}};
        case 2:
            return {{-1, -1}, {1, 1}};
        case 3:
            return {{-1, -1}, {0, 0}, {1, 1}};
        case 4:
            return {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        case 5:
            return {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
        default:
            return {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
    }
}

// A die turned by `deg`, squashed to `squash` of its height (a tumbling die looks shorter), at
// `size` of a face so that a turned die still fits its picture.
Canvas dieCanvas(int value, float deg, float squash, float pipAlpha, float size = 1) {
    Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
    const float cx = 80, cy = kCentre;
    auto place = [&](const Shape& s) { return rotate(scale(s, cx, cy, size, size * squash), cx, cy, deg); };
    const Shape body = place(roundRect(cx - kHalf, cy - kHalf, 2 * kHalf, 2 * kHalf, 26));
    const Shape lip = translate(body, 0, 6);
    c.fill(lip, Color::rgb(0xb7b2cc));
    c.fill(body, linear({0, cy - kHalf}, {0, cy + kHalf}, Color::rgb(0xffffff), Color::rgb(0xe9e6f2)));
    c.fill(outline(grow(body, -1.5f), 3), Color::rgb(0xcfcade), Blend::Atop);
    c.fill(place(roundRect(cx - kHalf + 10, cy - kHalf + 6, 2 * kHalf - 20, 30, 14)),
           linear({0, cy - kHalf}, {0, cy - kHalf + 36}, {1, 1, 1, 0.9f}, {1, 1, 1, 0}), Blend::Atop);
    const Color pip = value == 1 ? palette::kRed.base : palette::kText;
    const float r = value == 1 ? kPipRadius * 1.6f : kPipRadius;
    for (const Point p : pipLayout(value)) {
        const float px = cx + p.x * kPipOffset, py = cy + p.y * kPipOffset;
        const Shape dot = place(circle(px, py, r));
        c.fill(dot, radial({px - 3, py - 4}, r * 1.4f, lighter(pip, 0.35f), darker(pip, 0.25f)), Blend::Over, pipAlpha);
        c.fill(translate(place(circle(px, py - r * 0.4f, r * 0.45f)), 0, 0), {1, 1, 1, 0.25f * pipAlpha}, Blend::Atop);
    }
    if (value == 0) c.fill(place(polygon(starPoints(cx, cy, 36, 15, 5))), withAlpha(palette::kGold, 0.9f * pipAlpha));
    softShadow(c, 5, 9, 0.4f);
    return c;
}

Picture die(const std::string& name, int value) { return dieCanvas(value, 0, 1, 1).toPicture(name); }

// One frame of the tumble: a turn, a squash and the face glimpsed mid-roll.
Picture rollFrame(int frame) {
    static constexpr int kFaces[art::kDiceRollFrames] = {3, 5, 2, 6, 1, 4, 2, 5};
    const float deg = frame * 37.0f + 12;
    const float squash = 0.82f + 0.18f * std::fabs(std::cos(frame * 0.9f));
    Canvas out(static_cast<int>(kSize), static_cast<int>(kSize));
    // Speed streaks behind the tumbling die.
    for (int i = 0; i < 3; ++i) {
        const float a = deg + 140 + i * 16.0f;
        out.fill(arc(80, 78, 70 - i * 2.0f, 3, a, a + 40), {1, 1, 1, 0.55f - i * 0.12f});
    }
    out.draw(dieCanvas(kFaces[frame % art::kDiceRollFrames], deg, squash, 0.85f, 0.8f), 0, 0);
    return out.toPicture(art::diceRoll(frame));
}

}  // namespace

void registerDiceArt(platform::PictureBank& bank) {
    for (int v = 0; v <= 6; ++v) {
        const std::string n = art::diceFace(v);
        addCachedPicture(bank, n, [n, v] { return die(n, v); });
    }
    for (int f = 0; f < art::kDiceRollFrames; ++f)
        addCachedPicture(bank, art::diceRoll(f), [f] { return rollFrame(f); });
}

}  // namespace app::detail
