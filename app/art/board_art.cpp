// The offline table's own pictures: a classic 15x15 Ludo board with coloured yards, a white track,
// coloured home columns, stars on the safe squares, arrows on the start squares and the centre home;
// and the empty die slot of a player corner.
#include <array>
#include <cmath>

#include "app/art/art.h"
#include "app/art/art_cache.h"
#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/board_layout.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/paint.h"
#include "platform/picture.h"

namespace app {
namespace {

using namespace platform::paint;
using platform::Color;

// The colour (an index of palette::kPlayers: red, green, blue, yellow) of each board corner, corner 0
// (top-left) first, going clockwise.
using CornerColours = std::array<int, board::kCorners>;
// The offline table: red, blue, green, yellow.
constexpr CornerColours kOfflineCorners{0, 2, 1, 3};
// The online board before the match turns it: green, red, blue, yellow, so that the seats (seat 0 at the
// bottom-left, then clockwise) read yellow, green, red, blue, and each quarter turn moves them on by one.
constexpr CornerColours kOnlineCorners{1, 0, 2, 3};

constexpr float kC = board::kCell;
constexpr Color kLine = Color::rgb(0x9a93b5);
constexpr Color kTrack = Color::rgb(0xffffff);
constexpr Color kFrame = Color::rgb(0x2b2160);

Point cellOrigin(board::Cell c) { return {c.col * kC, c.row * kC}; }

void cell(Canvas& cv, board::Cell c, Fill fill) {
    const Point o = cellOrigin(c);
    cv.fill(rect(o.x, o.y, kC, kC), kLine);
    cv.fill(roundRect(o.x + 2, o.y + 2, kC - 4, kC - 4, 6), fill);
}

Fill shaded(const palette::Tones& t, Point o) {
    return linear({o.x, o.y}, {o.x, o.y + kC}, lighter(t.base, 0.12f), t.base);
}

void star(Canvas& cv, board::Cell c, Color col) {
    const Point o = cellOrigin(c);
    const Shape s = polygon(starPoints(o.x + kC / 2, o.y + kC / 2 + 1, 27, 12, 5));
    cv.fill(s, col);
    cv.fill(outline(s, 2.5f), darker(col, 0.25f));
}

// An arrow across a cell pointing in direction (dx, dy).
void arrow(Canvas& cv, board::Cell c, int dx, int dy, Color col) {
    const Point o = cellOrigin(c);
    const float cx = o.x + kC / 2, cy = o.y + kC / 2;
    const std::vector<Point> right{{-22, -7}, {4, -7}, {4, -17}, {24, 0}, {4, 17}, {4, 7}, {-22, 7}};
    const float deg = dx > 0 ? 0 : dx < 0 ? 180 : dy > 0 ? 90 : 270;
    std::vector<Point> pts;
    for (Point p : right) pts.push_back({cx + p.x, cy + p.y});
    cv.fill(rotate(polygon(pts), cx, cy, deg), col);
}

const palette::Tones& cornerTones(const CornerColours& colours, int corner) {
    return palette::kPlayers[colours[corner]];
}

void yard(Canvas& cv, const CornerColours& colours, int corner) {
    const palette::Tones& t = cornerTones(colours, corner);
    const platform::Rect r = board::yardRect(corner);
    const float x = r.x - board::kBoardLeft, y = r.y - board::kBoardTop;
    cv.fill(rect(x, y, r.w, r.h), linear({x, y}, {x + r.w, y + r.h}, lighter(t.base, 0.1f), t.dark));
    cv.fill(roundRect(x + 0.55f * kC, y + 0.55f * kC, 4.9f * kC, 4.9f * kC, 28), {0, 0, 0, 0.18f});
    cv.fill(roundRect(x + 0.5f * kC, y + 0.45f * kC, 4.9f * kC, 4.9f * kC, 28), Color::rgb(0xfffdf7));
    for (const platform::Vec3& s : board::yardSpots(corner)) {
        const float sx = s.x - board::kBoardLeft, sy = s.y - board::kBoardTop;
        cv.fill(circle(sx, sy + 3, 48), {0, 0, 0, 0.15f});
        cv.fill(circle(sx, sy, 48), radial({sx - 14, sy - 14}, 70, lighter(t.base, 0.25f), t.base));
        cv.fill(circle(sx, sy, 36), lighter(t.light, 0.55f));
        cv.fill(ring(sx, sy, 37, 33), {0, 0, 0, 0.12f});
    }
}

void centre(Canvas& cv, const CornerColours& colours, bool withStars) {
    const float a = 6 * kC, b = 9 * kC, m = 7.5f * kC;
    const std::array<std::array<Point, 3>, 4> tris{{
        {{{a, a}, {a, b}, {m, m}}},  // corner 0: left
        {{{a, a}, {b, a}, {m, m}}},  // corner 1: top
        {{{b, a}, {b, b}, {m, m}}},  // corner 2: right
        {{{a, b}, {b, b}, {m, m}}},  // corner 3: bottom
    }};
    for (int c = 0; c < board::kCorners; ++c) {
        const palette::Tones& t = cornerTones(colours, c);
        const auto& p = tris[c];
        const Shape s = polygon({p[0], p[1], p[2]});
        cv.fill(s, linear(p[0], p[2], t.base, lighter(t.base, 0.25f)));
        cv.fill(outline(s, 2), kLine);
    }
    cv.fill(circle(m, m, 46), Color::rgb(0xfffdf7));
    if (!withStars) return;
    const Shape hub = polygon(starPoints(m, m, 40, 18, 5));
    cv.fill(hub, palette::kGold);
    cv.fill(outline(hub, 2), palette::kGoldDark);
}

// The online board is turned by the match to seat its colours: it is drawn without its stars, which
// the scene lays over it upright.
platform::Picture drawBoard(const CornerColours& colours, const char* name, bool withStars) {
    const int size = static_cast<int>(board::kBoardSize);
    Canvas cv(size, size);
    cv.fill(rect(0, 0, size, size), kTrack);
    for (int i = 0; i < board::kTrackLength; ++i) {
        const board::Cell c = board::trackCells()[i];
        int startOf = -1;
        for (int k = 0; k < board::kCorners; ++k)
            if (i == board::startIndex(k)) startOf = k;
        if (startOf >= 0)
            cell(cv, c, shaded(cornerTones(colours, startOf), cellOrigin(c)));
        else
            cell(cv, c, solid(kTrack));
    }
    for (int k = 0; k < board::kCorners; ++k) {
        for (board::Cell c : board::homeColumn(k)) cell(cv, c, shaded(cornerTones(colours, k), cellOrigin(c)));
        yard(cv, colours, k);
        const board::Cell start = board::trackCells()[board::startIndex(k)];
        const board::Cell next = board::trackCells()[board::startIndex(k) + 1];
        arrow(cv, start, next.col - start.col, next.row - start.row, Color{1, 1, 1, 0.95f});
        if (withStars) star(cv, board::trackCells()[board::starIndex(k)], Color::rgb(0xd8d3ea));
    }
    centre(cv, colours, withStars);
    cv.fill(outline(rect(3, 3, size - 6, size - 6), 6), kFrame);
    return cv.toPicture(name);
}

// The place where a corner's die lands when its colour is on turn: the faint outline of a die with
// its five pips, white so that the scene can tint it in the colour's own tone.
platform::Picture drawDieSlot() {
    constexpr int kSize = 176;
    Canvas cv(kSize, kSize);
    const Shape body = roundRect(8, 8, kSize - 16, kSize - 16, 34);
    cv.fill(body, Color{1, 1, 1, 0.07f});
    cv.fill(outline(body, 5), Color{1, 1, 1, 0.55f});
    const float a = kSize * 0.3f, m = kSize * 0.5f, b = kSize * 0.7f;
    for (Point p : {Point{a, a}, Point{b, a}, Point{m, m}, Point{a, b}, Point{b, b}})
        cv.fill(circle(p.x, p.y, 10), Color{1, 1, 1, 0.22f});
    return cv.toPicture(kit::kDieSlotPicture);
}

}  // namespace

// Drawn once per process: every device (tests run many) gets a copy of the same pixels.
void registerBoardArt(platform::Device& device) {
    addCachedPicture(device.pictures(), kit::kBoardPicture,
                     [] { return drawBoard(kOfflineCorners, kit::kBoardPicture, true); });
    addCachedPicture(device.pictures(), art::kOnlineBoard,
                     [] { return drawBoard(kOnlineCorners, art::kOnlineBoard, false); });
    addCachedPicture(device.pictures(), kit::kDieSlotPicture, drawDieSlot);
}

}  // namespace app
