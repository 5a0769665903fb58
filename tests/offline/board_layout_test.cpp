// The board geometry and the table scene's squares: routes, names, and the trigger layout that the
// capture rule depends on (a pawn at rest overlaps only its own square).
#include "app/scenes/board_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "offline/pawn_stack_layout.h"
#include "table_fixture.h"

namespace {

using namespace app::board;

platform::Rect areaAt(platform::Vec3 c, platform::Vec2 size, float scale = 1) {
    return {c.x - size.x * scale / 2, c.y - size.y * scale / 2, size.x * scale, size.y * scale};
}

TEST(BoardLayout, RoutesShareTheTrackAndEndInTheirOwnHome) {
    std::set<std::pair<int, int>> cells;
    for (const Cell& c : trackCells()) {
        EXPECT_TRUE(cells.insert({c.col, c.row}).second) << "track cell used twice";
        EXPECT_TRUE(c.col >= 0 && c.col < kGrid && c.row >= 0 && c.row < kGrid);
    }
    for (int i = 0; i < kTrackLength; ++i) {
        const Cell a = trackCells()[i], b = trackCells()[(i + 1) % kTrackLength];
        EXPECT_LE(std::abs(a.col - b.col) + std::abs(a.row - b.row), 2) << "track jumps at " << i;
    }
    for (int corner = 0; corner < kCorners; ++corner) {
        const auto r = route(corner);
        EXPECT_EQ(r[0].index, startIndex(corner));
        EXPECT_TRUE(isSafeTrackIndex(r[0].index));
        EXPECT_EQ(r[50].kind, RouteEntry::Track);
        // The last track square sits beside the first home-column square.
        const Cell last = trackCells()[r[50].index], column = homeColumn(corner)[0];
        EXPECT_EQ(std::abs(last.col - column.col) + std::abs(last.row - column.row), 1);
        EXPECT_EQ(r[51].kind, RouteEntry::HomeColumn);
        EXPECT_EQ(r[56].kind, RouteEntry::Home);
    }
}

// Fault targeted: a pawn at rest (alone, or in any slot of a stack) overlapping a second square,
// which would make the capture check judge it on the wrong square; yard spots touching a square.
TEST(BoardLayout, APawnAtRestOverlapsOnlyItsOwnSquare) {
    std::vector<platform::Vec3> squares;
    for (int i = 0; i < kTrackLength; ++i) squares.push_back(trackPosition(i));
    for (int c = 0; c < kCorners; ++c) {
        for (int k = 0; k < kHomeColumnLength; ++k) squares.push_back(homeColumnPosition(c, k));
        squares.push_back(homePosition(c));
    }
    // Every slot of a stack of 1 to 4 (the stacking shift is 15 scene units of 2.4 canvas units).
    constexpr float kShift = 15 * 2.4f;
    for (int n = 1; n <= 4; ++n) {
        for (int k = 0; k < n; ++k) {
            const offline::StackSlot slot = offline::stackSlot(k, n);
            for (std::size_t s = 0; s < squares.size(); ++s) {
                const platform::Vec3 at{squares[s].x + slot.dx * kShift, squares[s].y + slot.dy * kShift, 0};
                const platform::Rect pawn = areaAt(at, kPawnArea, slot.scale);
                for (std::size_t o = 0; o < squares.size(); ++o) {
                    if (o != s) {
                        EXPECT_FALSE(pawn.overlaps(areaAt(squares[o], kSquareArea))) << s << " touches " << o;
                    }
                }
                EXPECT_TRUE(pawn.overlaps(areaAt(squares[s], kSquareArea))) << s;
            }
        }
    }
    for (int c = 0; c < kCorners; ++c)
        for (const platform::Vec3& spot : yardSpots(c))
            for (const platform::Vec3& sq : squares)
                EXPECT_FALSE(areaAt(spot, kPawnArea).overlaps(areaAt(sq, kSquareArea)));
}

// Fault targeted: a stacked pawn's drawing (its token hangs below its centre) spilling past its
// square, or two pawns of a square sharing touch area. Up to sixteen pawns can share a star square.
TEST(BoardLayout, EveryStackedPawnIsDrawnAndTouchedInsideItsOwnSquare) {
    constexpr float kShift = 15 * 2.4f, kHalf = kCell / 2;
    for (int n = 1; n <= 16; ++n) {
        std::vector<platform::Rect> touches;
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(std::to_string(k) + " of " + std::to_string(n));
            const offline::StackSlot slot = offline::stackSlot(k, n);
            const float cx = slot.dx * kShift, cy = slot.dy * kShift, s = slot.scale;
            EXPECT_GE(cx + kPawnDrawn.x * s, -kHalf);
            EXPECT_LE(cx + (kPawnDrawn.x + kPawnDrawn.w) * s, kHalf);
            EXPECT_GE(cy + kPawnDrawn.y * s, -kHalf);
            EXPECT_LE(cy + (kPawnDrawn.y + kPawnDrawn.h) * s, kHalf);
            const float tw = slot.touchW * kShift, th = slot.touchH * kShift;
            const platform::Rect touch{cx - tw / 2, cy - th / 2, tw, th};
            for (const platform::Rect& o : touches) {
                const float w = std::min(touch.x + touch.w, o.x + o.w) - std::max(touch.x, o.x);
                const float h = std::min(touch.y + touch.h, o.y + o.h) - std::max(touch.y, o.y);
                EXPECT_TRUE(w <= 0.01f || h <= 0.01f) << "two pawns share a touch area";
            }
            touches.push_back(touch);
        }
    }
}

TEST(TableScene, SquaresAreNamedAndTaggedAsTheRulesExpect) {
    offline::testing::Table tb(4);
    GameScript& g = tb.game();
    std::map<std::string, int> names;
    int stars = 0, safeHouses = 0;
    for (int c = 0; c < offline::kColours; ++c) {
        ASSERT_EQ(g.route(c).size(), 57u);
        for (platform::SceneObject* sq : g.route(c)) EXPECT_EQ(sq->tag(), "blocks");
    }
    std::set<platform::SceneObject*> all;
    for (int c = 0; c < offline::kColours; ++c) all.insert(g.route(c).begin(), g.route(c).end());
    EXPECT_EQ(all.size(), 52u + 4 * 6);
    for (platform::SceneObject* sq : all) {
        if (sq->name() == "Star") {
            ++stars;
        } else {
            EXPECT_EQ(++names[sq->name()], 1) << sq->name();
        }
        if (sq->name().find("Safe House") != std::string::npos) ++safeHouses;
    }
    EXPECT_EQ(stars, 8);
    EXPECT_EQ(safeHouses, 20);
    for (int p = 0; p < offline::kPawns; ++p)
        EXPECT_EQ(g.pawn(p)->tag(), offline::kTurnValue[offline::colourOfPawn(p)]);
}

// Every pawn leaves its yard onto its colour's start square: the move's overshoot must not leave
// the pawn named after a neighbouring square.
TEST(TableScene, EveryPawnLeavesItsYardOntoItsStartSquare) {
    for (int p = 0; p < offline::kPawns; ++p) {
        SCOPED_TRACE(offline::kPawnName[p]);
        offline::testing::Table tb(4);
        GameScript& g = tb.game();
        g.playerTurn = std::string(offline::kTurnValue[offline::colourOfPawn(p)]);
        tb.t.clearTrace();
        tb.roll(6);
        tb.touch(p);
        EXPECT_EQ(g.steps(p), 1);
        EXPECT_EQ(offline::pawnSquareName(p), "Star");
        EXPECT_FALSE(tb.t.traced("sound: safeHouseAudioSource"));
    }
}

}  // namespace
