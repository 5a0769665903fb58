// Board pieces: glossy pawns, the move ring, stars, the home triangle, arrows, trophy and crown.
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

// The pawn's outline: a ball head on a collar, a flared body and a round foot.
Shape pawnSilhouette() {
    std::vector<Point> body;
    // Flared sides: narrow under the collar, wide at the foot.
    for (int i = 0; i <= 8; ++i) {
        const float t = i / 8.0f;
        // The half width is 11 + 27 * t squared: 11 under the collar (y = 58), 17.75 halfway (y =
        // 80) and 38 at the foot (y = 102), so most of the flare comes low.
        body.push_back({64 - (11 + 27 * t * t), 58 + 44 * t});
    }
    // Walks back up the right side so that the points go round the outline in order; from top to
    // bottom again, the polygon's edges would cross.
    for (int i = 8; i >= 0; --i) {
        const float t = i / 8.0f;
        body.push_back({64 + (11 + 27 * t * t), 58 + 44 * t});
    }
    Shape s = unite(polygon(body), ellipse(64, 103, 40, 13));
    s = unite(s, ellipse(64, 58, 21, 7));
    return unite(s, circle(64, 36, 23));
}

Picture pawn(const std::string& name, const palette::Tones& t) {
    Canvas c(128, 128);
    const Shape sil = pawnSilhouette();
    c.fill(sil, linear({24, 0}, {104, 0}, {{0, t.light}, {0.38f, t.base}, {1, t.dark}}));
    // The head reads as a sphere, the foot as a disc seen from above.
    c.fill(circle(64, 36, 23), radial({56, 28}, 30, {{0, lighter(t.light, 0.35f)}, {0.5f, t.base}, {1, t.dark}}));
    c.fill(ellipse(64, 101, 36, 9), withAlpha(t.dark, 0.35f), Blend::Atop);
    c.fill(ellipse(64, 58, 20, 6), linear({44, 0}, {84, 0}, t.light, t.dark));
    // Traces the united outline, so no lines appear where head, collar and foot meet, and comes
    // after the fills that would cover its inner half.
    c.fill(outline(sil, 3), darker(t.dark, 0.35f));
    // Gloss.
    c.fill(ellipse(56, 27, 10, 7), radial({56, 27}, 11, {1, 1, 1, 0.85f}, {1, 1, 1, 0}));
    // Atop limits the streak to painted pixels. That matters near its top: at y = 66 the body
    // begins at about x = 52, while the streak spans 46 to 53.
    c.fill(roundRect(46, 66, 7, 28, 4), linear({0, 66}, {0, 94}, {1, 1, 1, 0.45f}, {1, 1, 1, 0}), Blend::Atop);
    softShadow(c, 4, 7, 0.45f);
    return c.toPicture(name);
}

// The twelve dashes are 14 degrees long with gaps of 16, which closes the circle. They lie at
// radius 75, outside the gold ring's 70, and the glow comes last so that it takes them in too.
Picture moveRing() {
    Canvas c(160, 160);
    c.fill(ring(80, 80, 70, 60), linear({0, 10}, {0, 150}, palette::kGoldLight, palette::kGold));
    c.fill(ring(80, 80, 56, 53), {1, 1, 1, 0.6f});
    // Dashes around the ring hint at motion.
    for (int i = 0; i < 12; ++i) c.fill(arc(80, 80, 75, 3, i * 30.0f, i * 30.0f + 14), {1, 1, 1, 0.85f});
    c.glow(10, withAlpha(palette::kGold, 0.9f), 0.6f);
    return c.toPicture(art::kMoveRing);
}

Shape starShape(float cx, float cy, float ro, float ri) { return polygon(starPoints(cx, cy, ro, ri, 5)); }

// The white token a pawn stands on: it keeps the pawn readable on a square of its own colour.
Picture pawnBase() {
    Canvas c(128, 128);
    // Larger than the light disc by 3 px and set 2 px lower, so its dark edge shows 1 px at the
    // top and 5 px at the bottom.
    c.fill(circle(64, 66, 54), Color::rgb(0x2a2340, 0.55f));
    c.fill(circle(64, 64, 51), radial({54, 50}, 70, Color::white(), Color::rgb(0xdcd8e8)));
    c.fill(ring(64, 64, 51, 47), Color::rgb(0x2a2340, 0.35f));
    softShadow(c, 3, 6, 0.4f);
    return c.toPicture(art::kPawnBase);
}

// Rays and sparks around a bright centre: a capture's burst, a pawn's arrival home.
Picture burst() {
    Canvas c(192, 192);
    for (int i = 0; i < 12; ++i) {
        const float a = i * 30.0f * 3.14159265f / 180.0f, len = (i % 2) ? 70.0f : 88.0f;
        // Rays start 26 px from the centre, inside the disc of radius 28 painted after them, so no
        // gap opens at their roots. Even rays reach 88 px, odd ones 70.
        c.fill(line({96 + 26 * std::cos(a), 96 + 26 * std::sin(a)}, {96 + len * std::cos(a), 96 + len * std::sin(a)},
                    (i % 2) ? 8.0f : 12.0f),
               Color::white());
    }
    c.fill(circle(96, 96, 28), Color::white());
    c.glow(8, {1, 1, 1, 0.8f}, 0.7f);
    return c.toPicture(art::kBurst);
}

Picture goldStar() {
    Canvas c(128, 128);
    const Shape s = starShape(64, 68, 58, 25);
    c.fill(s, radial({54, 50}, 70, {{0, palette::kGoldLight}, {0.45f, palette::kGold}, {1, palette::kGoldDark}}));
    c.fill(grow(starShape(64, 68, 34, 15), 0), {1, 1, 1, 0.25f}, Blend::Atop);
    c.fill(outline(s, 3), darker(palette::kGoldDark, 0.2f));
    softShadow(c, 3, 6, 0.35f);
    return c.toPicture(art::kStar);
}

Picture outlinedStar() {
    Canvas c(128, 128);
    const Shape s = starShape(64, 68, 56, 24);
    c.fill(s, {1, 1, 1, 0.22f});
    // The stroke is centred on the shape it traces; shrinking by half its width first puts the
    // stroke's outer edge on the star's own edge.
    c.fill(outline(grow(s, -3), 6), Color::white());
    return c.toPicture(art::kStarOutline);
}

Picture homeTriangle() {
    Canvas c(256, 128);
    const Shape t = polygon({{0, 128}, {256, 128}, {128, 0}});
    c.fill(t, linear({0, 0}, {0, 128}, Color::rgb(0xd8d8d8), Color::white()));
    c.fill(outline(grow(t, -6), 3), {1, 1, 1, 0.7f}, Blend::Atop);
    return c.toPicture(art::kHomeTriangle);
}

Picture arrow(const char* name, float deg) {
    Canvas c(96, 96);
    const std::vector<Point> right = {{18, 38}, {50, 38}, {50, 18}, {82, 48}, {50, 78}, {50, 58}, {18, 58}};
    // Turns clockwise about the picture's centre: 90 makes the right arrow point down. The shadow
    // is added after the turn, so it falls downwards for each of the four directions.
    Shape a = rotate(grow(polygon(right), 2), 48, 48, deg);
    c.fill(a, Color::white());
    softShadow(c, 3, 6, 0.35f);
    return c.toPicture(name);
}

Picture trophy() {
    Canvas c(256, 256);
    const Fill gold =
        linear({40, 0}, {216, 0}, {{0, palette::kGoldLight}, {0.35f, palette::kGold}, {1, palette::kGoldDark}});
    // Handles behind the cup.
    c.fill(ring(62, 92, 34, 22), gold);
    c.fill(ring(194, 92, 34, 22), gold);
    // Straight walls from y = 30 to 60 join a half circle of radius 84 at its widest, x = 44 to
    // 212, which ends at 60 + 84 = 144. Painted over the handles, the bowl leaves only their outer
    // parts visible.
    const Shape bowl = unite(intersect(circle(128, 60, 84), rect(44, 40, 168, 110)), rect(44, 30, 168, 30));
    c.fill(subtract(bowl, rect(0, 0, 256, 30)), gold);
    c.fill(ellipse(128, 32, 84, 12), linear({0, 20}, {0, 44}, palette::kGoldDark, palette::kGold));
    // Neighbouring parts overlap so that no gap shows: the stem runs from y = 140, above the
    // bowl's end at 144, to 180, below the plate's top at 176.
    c.fill(rect(114, 140, 28, 40), gold);
    c.fill(roundRect(84, 176, 88, 18, 6), gold);
    c.fill(roundRect(66, 192, 124, 38, 10), linear({0, 192}, {0, 230}, Color::rgb(0x7a4a1c), Color::rgb(0x4e2e10)));
    c.fill(roundRect(96, 202, 64, 16, 4), palette::kGoldLight);
    c.fill(starShape(128, 90, 30, 13), {1, 1, 1, 0.85f});
    c.fill(ellipse(84, 76, 10, 26), {1, 1, 1, 0.35f}, Blend::Atop);
    softShadow(c, 5, 10, 0.4f);
    return c.toPicture(art::kTrophy);
}

Picture crown() {
    Canvas c(192, 160);
    const std::vector<Point> body = {{22, 122}, {14, 44}, {56, 82}, {96, 26}, {136, 82}, {178, 44}, {170, 122}};
    const Fill gold =
        linear({0, 26}, {0, 140}, {{0, palette::kGoldLight}, {0.5f, palette::kGold}, {1, palette::kGoldDark}});
    c.fill(polygon(body), gold);
    c.fill(roundRect(18, 114, 156, 28, 8), linear({0, 114}, {0, 142}, palette::kGold, palette::kGoldDark));
    // The balls are centred 4 px above the three tips (40 against 44, 22 against 26), and their
    // radius of 10 covers the sharp points.
    for (const Point p : {Point{14, 40}, Point{96, 22}, Point{178, 40}}) c.fill(circle(p.x, p.y, 10), gold);
    const Color gems[] = {palette::kRed.base, palette::kBlue.base, palette::kGreen.base};
    for (int i = 0; i < 3; ++i) {
        const float x = 56 + i * 40.0f;
        c.fill(circle(x, 128, 9), radial({x - 3, 125}, 10, lighter(gems[i], 0.5f), gems[i]));
    }
    c.fill(outline(unite(polygon(body), roundRect(18, 114, 156, 28, 8)), 3), darker(palette::kGoldDark, 0.25f));
    softShadow(c, 4, 8, 0.4f);
    return c.toPicture(art::kCrown);
}

}  // namespace

void registerPieceArt(platform::PictureBank& bank) {
    // kPlayerColours and palette::kPlayers are paired by index, so both must keep the order red,
    // green, blue, yellow; otherwise a pawn's name and its colour part ways. Name and tones are
    // captured by value for the later call.
    for (int i = 0; i < 4; ++i) {
        const std::string n = art::pawn(art::kPlayerColours[i]);
        const palette::Tones t = palette::kPlayers[i];
        addCachedPicture(bank, n, [n, t] { return pawn(n, t); });
    }
    addCachedPicture(bank, art::kPawnWhite, [] {
        return pawn(art::kPawnWhite, {Color::white(), Color::rgb(0xe0e0e0), Color::rgb(0x9a9a9a)});
    });
    addCachedPicture(bank, art::kMoveRing, moveRing);
    addCachedPicture(bank, art::kPawnBase, pawnBase);
    addCachedPicture(bank, art::kBurst, burst);
    addCachedPicture(bank, art::kStar, goldStar);
    addCachedPicture(bank, art::kStarOutline, outlinedStar);
    addCachedPicture(bank, art::kHomeTriangle, homeTriangle);
    addCachedPicture(bank, art::kArrowRight, [] { return arrow(art::kArrowRight, 0); });
    addCachedPicture(bank, art::kArrowDown, [] { return arrow(art::kArrowDown, 90); });
    addCachedPicture(bank, art::kArrowLeft, [] { return arrow(art::kArrowLeft, 180); });
    addCachedPicture(bank, art::kArrowUp, [] { return arrow(art::kArrowUp, 270); });
    addCachedPicture(bank, art::kTrophy, trophy);
    addCachedPicture(bank, art::kCrown, crown);
}

}  // namespace app::detail
