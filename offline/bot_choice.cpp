// The offline computer seat's pawn choice through the online board rules' move score.
#include "offline/bot_choice.h"

#include <deque>
#include <map>

#include "offline/game_script.h"
#include "offline/pawn_family.h"
#include "online/match/board_rules.h"

namespace offline {

int botPawnChoice(GameScript& table, int colour, int throwValue) {
    // One square state per square object: the routes share the objects of shared squares.
    std::map<const platform::SceneObject*, online::SquareState> squares;
    std::deque<online::PawnState> pawns;  // stable addresses for the squares' lists
    std::array<online::PawnState*, kPawns> byPawn{};
    for (int c = 0; c < kColours; ++c) {
        const auto& route = table.route(c);
        for (int k = 0; k < kPawnsPerColour; ++k) {
            const int p = firstPawnOf(static_cast<Colour>(c)) + k;
            if (!table.pawn(p) || !table.pawn(p)->activeSelf()) continue;  // a colour out of play
            online::PawnState& s = pawns.emplace_back();
            s.index = k;
            s.playerIndex = c;
            for (platform::SceneObject* sq : route) {
                online::SquareState& state = squares[sq];
                // Stars and start squares are named "Star": nobody is captured there, as on the
                // home column, which only its own colour enters.
                state.isProtectedPlace =
                    sq && (sq->name() == "Star" || sq->name().find("Safe House") != std::string::npos);
                s.path.push_back(&state);
            }
            s.currentPosition = table.steps(p) - 1;
            s.isOnBoard = s.currentPosition >= 0;
            if (online::SquareState* here = s.square()) here->pawns.push_back(&s);
            byPawn[p] = &s;
        }
    }
    int best = -1, bestScore = 0;
    for (int k = 0; k < kPawnsPerColour; ++k) {
        const int p = firstPawnOf(static_cast<Colour>(colour)) + k;
        const bool ringed = table.border(p) && table.border(p)->activeSelf() && table.button(p) &&
                            table.button(p)->touchable() && byPawn[p];
        if (!ringed) continue;
        const int score = online::getMoveScore(*byPawn[p], throwValue, online::RuleMode::Classic, false);
        if (best < 0 || score > bestScore) best = p, bestScore = score;
    }
    return best;
}

}  // namespace offline
