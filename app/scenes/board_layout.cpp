// The board geometry: track cells, home columns, routes, yards and their canvas positions.
#include "app/scenes/board_layout.h"

namespace app::board {
namespace {

std::array<Cell, kTrackLength> makeTrack() {
    std::array<Cell, kTrackLength> t{};
    int n = 0;
    auto put = [&](int col, int row) { t[n++] = {col, row}; };
    for (int c = 1; c <= 5; ++c) put(c, 6);  // left arm, top row, rightwards
    for (int r = 5; r >= 0; --r) put(6, r);  // top arm, left column, upwards
    put(7, 0);
    for (int r = 0; r <= 5; ++r) put(8, r);   // top arm, right column, downwards
    for (int c = 9; c <= 14; ++c) put(c, 6);  // right arm, top row, rightwards
    put(14, 7);
    for (int c = 14; c >= 9; --c) put(c, 8);  // right arm, bottom row, leftwards
    for (int r = 9; r <= 14; ++r) put(8, r);  // bottom arm, right column, downwards
    put(7, 14);
    for (int r = 14; r >= 9; --r) put(6, r);  // bottom arm, left column, upwards
    for (int c = 5; c >= 0; --c) put(c, 8);   // left arm, bottom row, leftwards
    put(0, 7);
    put(0, 6);
    return t;
}

}  // namespace

const std::array<Cell, kTrackLength>& trackCells() {
    static const std::array<Cell, kTrackLength> track = makeTrack();
    return track;
}

bool isSafeTrackIndex(int index) {
    for (int c = 0; c < kCorners; ++c)
        if (index == startIndex(c) || index == starIndex(c)) return true;
    return false;
}

std::array<Cell, kHomeColumnLength> homeColumn(int corner) {
    std::array<Cell, kHomeColumnLength> h{};
    for (int i = 0; i < kHomeColumnLength; ++i) {
        switch (corner) {
            case 0:
                h[i] = {1 + i, 7};
                break;
            case 1:
                h[i] = {7, 1 + i};
                break;
            case 2:
                h[i] = {13 - i, 7};
                break;
            default:
                h[i] = {7, 13 - i};
                break;
        }
    }
    return h;
}

std::array<RouteEntry, kRouteLength> route(int corner) {
    std::array<RouteEntry, kRouteLength> r{};
    for (int i = 0; i < kTrackStepsPerRoute; ++i) r[i] = {RouteEntry::Track, (startIndex(corner) + i) % kTrackLength};
    for (int i = 0; i < kHomeColumnLength; ++i) r[kTrackStepsPerRoute + i] = {RouteEntry::HomeColumn, i};
    r[kRouteLength - 1] = {RouteEntry::Home, 0};
    return r;
}

platform::Vec3 cellCentre(Cell c) {
    return {kBoardLeft + (c.col + 0.5f) * kCell, kBoardTop + (c.row + 0.5f) * kCell, 0};
}

platform::Vec3 trackPosition(int index) { return cellCentre(trackCells()[index % kTrackLength]); }

platform::Vec3 homeColumnPosition(int corner, int position) { return cellCentre(homeColumn(corner)[position]); }

platform::Vec3 homePosition(int corner) {
    // Centroid of the corner's triangle of the 3x3 centre square: one cell in from its outer edge.
    const float mid = 7.5f * kCell, near = 6.5f * kCell, far = 8.5f * kCell;
    const float x = corner == 0 ? near : corner == 2 ? far : mid;
    const float y = corner == 1 ? near : corner == 3 ? far : mid;
    return {kBoardLeft + x, kBoardTop + y, 0};
}

std::array<platform::Vec3, 4> yardSpots(int corner) {
    const platform::Rect y = yardRect(corner);
    // Close enough to the start square that the elastic overshoot of the move out stays on it.
    const float a = 2.0f * kCell, b = 4.0f * kCell;
    return {platform::Vec3{y.x + a, y.y + a, 0}, platform::Vec3{y.x + b, y.y + a, 0},
            platform::Vec3{y.x + a, y.y + b, 0}, platform::Vec3{y.x + b, y.y + b, 0}};
}

platform::Rect yardRect(int corner) {
    const float side = 6 * kCell;
    const float left = (corner == 1 || corner == 2) ? kBoardLeft + 9 * kCell : kBoardLeft;
    const float top = (corner == 2 || corner == 3) ? kBoardTop + 9 * kCell : kBoardTop;
    return {left, top, side, side};
}

}  // namespace app::board
