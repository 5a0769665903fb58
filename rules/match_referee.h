// The match as the room service referees it: the same rules as the devices play by, run on the
// events as they pass. Human turns follow the players' own events; bot turns are played out here
// from the bot script as every device plays them. Each check answers "" (allowed, and applied) or
// why the event is refused (nothing applied).
//
// A departure takes effect as the devices apply it: a leaver on turn goes at once (its pawns
// home, the turn to the next player still playing); any other leaver's pawns stay on the board
// until the turn next passes its seat. That place in the turn order is the same on every device
// and here, whenever the departure reaches each of them, so the board stays checked to the end.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rules/board_rules.h"

namespace rules {

struct MatchTerms {
    std::vector<std::string> ids;  // the match's player list as every device sorts it
    online::RuleMode mode = online::RuleMode::Classic;
    int firstPlayer = 0;
    std::vector<int> botValues;  // the bot script's die values
    int botDelays = 0;           // how many delays the bot script lists
    bool secondPlayerOnDiagonal = true;
};

class MatchReferee {
public:
    explicit MatchReferee(MatchTerms terms);
    ~MatchReferee();
    MatchReferee(const MatchReferee&) = delete;
    MatchReferee& operator=(const MatchReferee&) = delete;

    // `sender` is the index of the player whose connection raised the event; `named` the index
    // the event carries.
    std::string diceRoll(int sender, int named, int value);
    std::string pawnMove(int sender, int named, int pawn, int value);
    std::string nextPlayerTurn(int sender, int named);
    std::string finishedGame(int sender);
    void playerLeft(int index);

    bool over() const { return over_; }
    int current() const { return current_; }
    int players() const { return static_cast<int>(terms_.ids.size()); }
    int indexOf(const std::string& id) const;
    const std::string& idOf(int index) const { return terms_.ids.at(static_cast<std::size_t>(index)); }
    const std::vector<int>& finishOrder() const { return order_; }
    // Route position of a pawn (-1: in its yard).
    int position(int player, int pawn) const;
    // What the current player's turn waits for, and the pawns it may move.
    enum class Phase { Throw, Move, TurnEnd, Finish };
    Phase due() const { return phase_; }
    std::vector<int> movablePawns();

private:
    struct Seat {
        std::array<online::PawnState, 4> pawns;
        std::vector<std::unique_ptr<online::SquareState>> homeColumn;  // five squares, then home
        bool bot = false, finished = false, left = false, canEnterHome = false;
        bool pawnsStay = false;  // a leaver's pawns, until the turn passes its seat
        int finishedPawns = 0;
    };

    bool active(int i) const { return !seats_[i].finished && !seats_[i].left; }
    int activeCount() const;
    // Nothing is left to referee: fewer than two still play, or no human does.
    bool decided() const;
    std::string turnCheck(int sender, int named) const;
    online::MoveContext context(int player) const;
    std::vector<online::PawnState*> movable(int player, int steps);
    // Applies a throw's selection rule; returns the movable pawns (empty: the turn ends).
    std::vector<online::PawnState*> afterThrow(int value);
    // Moves a pawn (and its joint partner) by the throw and resolves the landing; true when its
    // player has now finished.
    bool move(online::PawnState& pawn, int value);
    void finish(int player);
    void startTurn(int player);
    void passTurn();  // from the current player to the next active one
    // The turn to the first player still playing after `after`; the pawns of leavers it passes go home.
    void turnAfter(int after);
    void playBots();

    MatchTerms terms_;
    std::vector<std::unique_ptr<online::SquareState>> track_;
    std::vector<Seat> seats_;
    std::vector<int> order_;
    int current_ = 0;
    Phase phase_ = Phase::Throw;
    int steps_ = 0;
    int sixes_ = 0;
    bool nextShot_ = false;
    int botCounter_ = 0;
    bool over_ = false;
    bool playingBots_ = false;
};

}  // namespace rules
