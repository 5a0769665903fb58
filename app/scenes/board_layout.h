// The geometry of the Ludo board shared by the offline and online tables: a 15x15 grid of 72-unit
// cells, a 52-square track, four yards, four home columns and the centre home. Corners are numbered
// in the direction of travel (clockwise): 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
#pragma once

#include <array>
#include <string>

#include "platform/math.h"

namespace app::board {

inline constexpr int kGrid = 15;
inline constexpr float kCell = 72;
inline constexpr float kBoardSize = kGrid * kCell;  // 1080
// The board's top-left corner on the 1080x1920 canvas: centred vertically.
inline constexpr float kBoardLeft = 0;
inline constexpr float kBoardTop = (platform::kCanvasHeight - kBoardSize) / 2;  // 420

inline constexpr int kTrackLength = 52;
inline constexpr int kHomeColumnLength = 5;
inline constexpr int kTrackStepsPerRoute = 51;
inline constexpr int kRouteLength = kTrackStepsPerRoute + kHomeColumnLength + 1;  // 57
inline constexpr int kCorners = 4;

// Trigger areas, in canvas units. Squares are much smaller than their cells and pawns small, so
// that twice (square + pawn) half-widths stay under one cell: a pawn that overshoots far enough to
// touch the next square has already left its own, and re-enters its own when it springs back. A
// pawn shifted sideways by stacking stays clear of the next square, and pawn areas still overlap
// after the 15-unit stacking shift at 0.8 scale, so a stack does not flicker.
inline constexpr platform::Vec2 kSquareArea{34, 34};
inline constexpr platform::Vec2 kPawnArea{24, 24};
// What a full-size pawn draws around its centre, in canvas units: the body, and the white token it
// stands on, which hangs lower than the body. A stacked pawn's drawing must stay inside its square.
inline constexpr platform::Rect kPawnDrawn{-25.4f, -27, 50.8f, 61};

struct Cell {
    int col = 0, row = 0;
    constexpr bool operator==(const Cell&) const = default;
};

// The track, index 0 being corner 0's start square, in the direction of travel.
const std::array<Cell, kTrackLength>& trackCells();
// Start square of a corner (a track index) and its star square, eight squares further.
constexpr int startIndex(int corner) { return 13 * corner; }
constexpr int starIndex(int corner) { return 13 * corner + 8; }
// Start and star squares are the safe squares.
bool isSafeTrackIndex(int index);
// Where a corner's track is entered into its home column, in travel order (outer square first).
std::array<Cell, kHomeColumnLength> homeColumn(int corner);

// What one route entry is.
struct RouteEntry {
    enum Kind { Track, HomeColumn, Home } kind = Track;
    int index = 0;  // track index, home-column position 0..4, or 0 for home
};
// A corner's route: 51 track squares from its start square, its home column, then home.
std::array<RouteEntry, kRouteLength> route(int corner);

// Centres on the canvas (z = 0).
platform::Vec3 cellCentre(Cell c);
platform::Vec3 trackPosition(int index);
platform::Vec3 homeColumnPosition(int corner, int position);
// The home of a corner: the middle of its triangle of the centre square.
platform::Vec3 homePosition(int corner);
// The four resting spots of a corner's yard.
std::array<platform::Vec3, 4> yardSpots(int corner);
// A corner's 6x6 yard on the canvas.
platform::Rect yardRect(int corner);
// The board on the canvas.
constexpr platform::Rect boardRect() { return {kBoardLeft, kBoardTop, kBoardSize, kBoardSize}; }

}  // namespace app::board
