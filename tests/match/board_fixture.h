// A pure rules board for tests: 52 track squares, four home columns, four players of four pawns.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "online/match/board_rules.h"

namespace online::test {

struct RulesBoard {
    std::vector<std::unique_ptr<SquareState>> track;                      // 52
    std::array<std::vector<std::unique_ptr<SquareState>>, 4> homeColumn;  // 6 each, home last
    std::array<std::array<PawnState, 4>, 4> pawns;                        // [player][pawn]

    RulesBoard() {
        for (int i = 0; i < 52; ++i) {
            track.push_back(std::make_unique<SquareState>());
            track.back()->isProtectedPlace = i % 13 == 0 || i % 13 == 8;
        }
        for (int p = 0; p < 4; ++p) {
            for (int i = 0; i < 6; ++i) homeColumn[p].push_back(std::make_unique<SquareState>());
            for (int k = 0; k < 4; ++k) {
                PawnState& pawn = pawns[p][k];
                pawn.index = k;
                pawn.playerIndex = p;
                for (int i = 0; i < 51; ++i) pawn.path.push_back(track[(13 * p + i) % 52].get());
                for (auto& sq : homeColumn[p]) pawn.path.push_back(sq.get());
            }
        }
    }
    PawnState& pawn(int player, int k) { return pawns[player][k]; }
    // Places a pawn at a route position as a finished move would (appended to the square's list).
    void place(int player, int k, int position) {
        PawnState& p = pawn(player, k);
        if (SquareState* sq = p.square()) sq->remove(&p);
        p.currentPosition = position;
        p.isOnBoard = position >= 0;
        if (SquareState* sq = p.square()) sq->pawns.push_back(&p);
    }
    void joint(int player, int a, int b, int position) {
        place(player, b, position);
        place(player, a, position);
        formJoint(pawn(player, a), pawn(player, b));
    }
};

}  // namespace online::test
