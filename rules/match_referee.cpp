// The referee: turn order, throws, moves, finishes and bot turns, by the board rules.
#include "rules/match_referee.h"

#include <algorithm>

#include "rules/match_rules.h"

namespace rules {

using online::PawnState;
using online::RuleMode;
using online::SquareState;

namespace {
// The ring has 13 squares for each of the four seats, so stepping past square 51 wraps to 0.
constexpr int kTrack = 52;
// A pawn walks one square less than the full ring, then turns into its own column: 51 ring
// squares, 5 column squares and home make a path of 57, positions 0 to 56.
constexpr int kTrackSteps = 51;
constexpr int kHomeColumn = 5;
// Protects squares 0, 8, 13, 21, 26, 34, 39 and 47; as start squares are multiples of 13, each
// start is among them.
bool safeTrackSquare(int i) { return i % 13 == 0 || i % 13 == 8; }
}  // namespace

// Builds the squares first, then gives each pawn a path of raw pointers to them. The squares are
// allocated one by one, so growing the vectors does not move them. Sizes are read from terms_,
// since the parameter has been moved from.
MatchReferee::MatchReferee(MatchTerms terms) : terms_(std::move(terms)) {
    for (int i = 0; i < kTrack; ++i) {
        track_.push_back(std::make_unique<SquareState>());
        track_.back()->isProtectedPlace = safeTrackSquare(i);
    }
    const int n = players();
    // Sized once and for all: squares and joints keep pointers to the pawns inside seats_, which a
    // later resize would leave dangling.
    seats_.resize(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) {
        Seat& s = seats_[p];
        s.bot = online::isBotId(terms_.ids[p]);
        // Players keep their index order around the board on every device: the start square is
        // 13 squares further for each seat, counted on any one device.
        const int start = 13 * online::seatOfPlayer(p, 0, n, terms_.secondPlayerOnDiagonal);
        // Runs to kHomeColumn inclusive, making six squares: five of the column and home as the
        // last.
        for (int j = 0; j <= kHomeColumn; ++j) s.homeColumn.push_back(std::make_unique<SquareState>());
        s.homeColumn.back()->isProtectedPlace = true;  // home: a finished pair stops being a joint
        for (int k = 0; k < 4; ++k) {
            PawnState& pawn = s.pawns[k];
            pawn.index = k;
            pawn.playerIndex = p;
            // With start 39, step 13 is (39 + 13) % 52 = square 0, and the last ring step, 50, is
            // square 37.
            for (int i = 0; i < kTrackSteps; ++i) pawn.path.push_back(track_[(start + i) % kTrack].get());
            for (auto& sq : s.homeColumn) pawn.path.push_back(sq.get());
        }
    }
    // Must come before the clamp below, whose upper bound would be -1 for an empty player list.
    if (n < 2) {
        over_ = true;
        return;
    }
    // If the first player is a bot, its turns are played out before the constructor returns.
    startTurn(std::clamp(terms_.firstPlayer, 0, n - 1));
}

MatchReferee::~MatchReferee() = default;

// The -1 for an unknown id can be passed on: the event checks refuse it and playerLeft() ignores
// it.
int MatchReferee::indexOf(const std::string& id) const {
    const auto it = std::find(terms_.ids.begin(), terms_.ids.end(), id);
    return it == terms_.ids.end() ? -1 : static_cast<int>(it - terms_.ids.begin());
}

int MatchReferee::position(int player, int pawn) const { return seats_.at(player).pawns.at(pawn).currentPosition; }

std::vector<int> MatchReferee::movablePawns() {
    std::vector<int> out;
    if (phase_ == Phase::Move)
        for (const PawnState* p : movable(current_, steps_)) out.push_back(p->index);
    return out;
}

int MatchReferee::activeCount() const {
    int n = 0;
    for (int i = 0; i < players(); ++i) n += active(i) ? 1 : 0;
    return n;
}

bool MatchReferee::decided() const {
    if (activeCount() < 2) return true;
    // Bots alone play for nothing: every human's place is known (and two bots of a Quick or Master
    // match may block each other's way home for ever).
    for (int i = 0; i < players(); ++i)
        if (active(i) && !seats_[i].bot) return false;
    return true;
}

// canEnterHome starts false and is set by the player's first capture in move().
online::MoveContext MatchReferee::context(int player) const {
    return {terms_.mode != RuleMode::Classic, seats_[player].canEnterHome};
}

// Keeps pawn index order, which playBots() relies on when it recognises a pair and when it breaks
// ties.
std::vector<PawnState*> MatchReferee::movable(int player, int steps) {
    std::vector<PawnState*> out;
    for (PawnState& p : seats_[player].pawns)
        if (online::checkIfCanMove(p, steps, context(player))) out.push_back(&p);
    return out;
}

void MatchReferee::startTurn(int player) {
    current_ = player;
    phase_ = Phase::Throw;
    sixes_ = 0;
    nextShot_ = false;
    if (seats_[player].bot) playBots();
}

// Asks decided() first, so that a match with no human left in play ends here instead of bots
// passing the turn among themselves.
void MatchReferee::passTurn() {
    if (decided()) {
        over_ = true;
        return;
    }
    turnAfter(current_);
}

// Tries n seats, ending with `after` itself: for four players and after = 2 the order is 3, 0, 1,
// 2. Seats beyond the one that gets the turn are not touched, so their leavers' pawns stay for
// now.
void MatchReferee::turnAfter(int after) {
    const int n = players();
    for (int k = 1; k <= n; ++k) {
        const int i = (after + k) % n;
        if (active(i)) {
            startTurn(i);
            return;
        }
        if (Seat& s = seats_[i]; s.pawnsStay) {
            s.pawnsStay = false;
            for (PawnState& p : s.pawns) online::sendToYard(p);
        }
    }
}

// A six earns another throw, but the third in a row cancels it and returns no pawns, which ends
// the turn. A six that no pawn can use ends the turn too, as nextShot_ is read only after a move.
std::vector<PawnState*> MatchReferee::afterThrow(int value) {
    steps_ = value;
    if (value == 6) {
        nextShot_ = true;
        if (++sixes_ == 3) {
            nextShot_ = false;
            return {};
        }
    } else {
        nextShot_ = false;
        sixes_ = 0;
    }
    return movable(current_, value);
}

// Works in three steps: take the pawns to their new squares, let resolveLanding() settle what
// stands there, then count captures and pawns that reached home. The caller must have checked that
// the pawn can move.
bool MatchReferee::move(PawnState& pawn, int value) {
    Seat& seat = seats_[pawn.playerIndex];
    PawnState* landing = &pawn;
    // Noted before the pawns leave their square, so that the later steps work from the pair as it
    // set off.
    const bool wasJoint = pawn.inJoint();
    PawnState* partner = pawn.pawnInJoint;
    if (pawn.inYard()) {
        // Leaving the yard uses up the whole throw: the pawn stands on its start square, whatever
        // the value.
        pawn.currentPosition = 0;
        pawn.isOnBoard = true;
        pawn.path[0]->pawns.push_back(&pawn);
    } else {
        // A pair shares the throw: a 6 takes both pawns 3 squares on.
        const int steps = wasJoint ? value / 2 : value;
        auto advance = [&](PawnState& p) {
            // The pawn leaves its old square before its position changes, because square() is used
            // afterwards to find the new one.
            if (SquareState* sq = p.square()) sq->remove(&p);
            p.currentPosition = std::min(p.currentPosition + steps, p.len() - 1);
        };
        // A pair moves together: the partner sets off first and so arrives first.
        if (partner) advance(*partner);
        advance(pawn);
        // The holds() checks keep a pawn from being entered twice on one square.
        if (partner && !partner->square()->holds(partner)) partner->square()->pawns.push_back(partner);
        if (!pawn.square()->holds(&pawn)) pawn.square()->pawns.push_back(&pawn);
        // One landing is resolved for the pair, through its main pawn.
        if (partner) landing = pawn.mainInJoint ? &pawn : partner;
    }
    const online::LandingOutcome out = online::resolveLanding(*landing, terms_.mode == RuleMode::Master);
    if (!out.captured.empty()) {
        nextShot_ = true;
        seat.canEnterHome = true;
    }
    if (landing->isHome()) {
        // A pair that gets home counts as two pawns. One pawn home wins in Quick, four in the
        // other modes; the return comes before the extra throw is granted, as a finished player
        // throws no more.
        seat.finishedPawns += (wasJoint && partner && partner->isHome()) ? 2 : 1;
        if (seat.finishedPawns >= (terms_.mode == RuleMode::Quick ? 1 : 4)) return true;
        nextShot_ = true;
    }
    return false;
}

// Repeated calls add nothing, so a player appears once in the finish order.
void MatchReferee::finish(int player) {
    Seat& s = seats_[player];
    if (s.finished) return;
    s.finished = true;
    order_.push_back(player);
}

void MatchReferee::playBots() {
    // A bot's turn that hands on to another bot goes on in this loop, not one call deeper.
    if (playingBots_) return;
    playingBots_ = true;
    // Bot turns need no event: every device plays them alike, and so does the referee.
    while (!over_ && seats_[current_].bot) {
        // Without a script bots pass unthrown, which also keeps the modulo below from dividing by
        // zero. The loop still ends, as the turn reaches a human or the match is decided.
        if (terms_.botValues.empty() || terms_.botDelays <= 0) {
            passTurn();
            continue;
        }
        // The counter runs on over all bots and turns. With 6 delays and 4 values, counter 4 gives
        // index 5 and so value 5 % 4 = 1.
        ++botCounter_;
        const int i = online::botScriptIndex(botCounter_, terms_.botDelays);
        const int value = terms_.botValues[static_cast<std::size_t>(i) % terms_.botValues.size()];
        const std::vector<PawnState*> can = afterThrow(value);
        PawnState* mover = nullptr;
        // When the only two movable pawns form a pair there is nothing to score: the one not
        // marked as main is moved and takes its partner along.
        if (can.size() == 2 && can[1]->inJoint() && can[1]->pawnInJoint == can[0]) {
            mover = can[1]->mainInJoint ? can[1]->pawnInJoint : can[1];
        } else if (can.size() == 1) {
            mover = can[0];
        } else if (can.size() >= 2) {
            const bool home = seats_[current_].canEnterHome;
            mover = can[0];
            int best = online::getMoveScore(*mover, value, terms_.mode, home);
            // Only a strictly better score replaces the choice, so a tie goes to the lower pawn
            // index.
            for (std::size_t k = 1; k < can.size(); ++k)
                if (const int s = online::getMoveScore(*can[k], value, terms_.mode, home); s > best) {
                    best = s;
                    mover = can[k];
                }
            // A scored choice uses up a second script step; leaving it out would shift the values
            // of all later bot throws.
            ++botCounter_;
        }
        if (!mover) {
            passTurn();
            continue;
        }
        // A bot raises no FinishedGame event, so its finish is entered here at once.
        if (move(*mover, value)) {
            finish(current_);
            passTurn();
            continue;
        }
        // With another throw due, the loop comes round for the same bot and its count of sixes
        // goes on.
        if (!nextShot_) passTurn();
    }
    playingBots_ = false;
}

// The range check comes first because the sender indexes seats_. Bot seats are refused, as their
// turns are played here.
std::string MatchReferee::turnCheck(int sender, int named) const {
    if (sender < 0 || sender >= players() || seats_[sender].bot) return "The sender plays no seat of this match.";
    if (named != sender) return "A player acts only for itself, not for player " + std::to_string(named) + ".";
    if (over_) return "The match is over.";
    if (sender != current_) return "Out of turn: it is player " + std::to_string(current_) + "'s turn.";
    return {};
}

std::string MatchReferee::diceRoll(int sender, int named, int value) {
    if (std::string why = turnCheck(sender, named); !why.empty()) return why;
    if (phase_ != Phase::Throw) return "No throw is due now: the turn waits for a move or its end.";
    // A turn without a possible move is not passed on here; it waits for the player's own
    // nextPlayerTurn().
    phase_ = afterThrow(value).empty() ? Phase::TurnEnd : Phase::Move;
    return {};
}

std::string MatchReferee::pawnMove(int sender, int named, int pawn, int value) {
    if (std::string why = turnCheck(sender, named); !why.empty()) return why;
    if (phase_ != Phase::Move) return "No move is due now: the turn waits for a throw or its end.";
    // The move must repeat the value thrown, so a throw of 3 cannot be played as a 6.
    if (value != steps_)
        return "The move carries the throw " + std::to_string(value) + ", but " + std::to_string(steps_) +
               " was thrown.";
    if (pawn < 0 || pawn > 3) return "No pawn " + std::to_string(pawn) + ".";
    PawnState& p = seats_[sender].pawns[pawn];
    if (!online::checkIfCanMove(p, value, context(sender)))
        return "Pawn " + std::to_string(pawn) + " cannot move with a " + std::to_string(value) + ".";
    // The finish is not entered yet: Phase::Finish waits for the player's finishedGame().
    if (move(p, value)) {
        phase_ = Phase::Finish;
        return {};
    }
    phase_ = nextShot_ ? Phase::Throw : Phase::TurnEnd;
    return {};
}

std::string MatchReferee::nextPlayerTurn(int sender, int named) {
    // A finisher hands the turn on after its FinishedGame even where its finish decided the match.
    if (over_ && sender == named && sender == current_ && seats_[sender].finished) return {};
    if (std::string why = turnCheck(sender, named); !why.empty()) return why;
    passTurn();
    return {};
}

// Does without turnCheck(), because the last player still in may finish when it is not on turn.
std::string MatchReferee::finishedGame(int sender) {
    if (sender < 0 || sender >= players() || seats_[sender].bot) return "The sender plays no seat of this match.";
    Seat& s = seats_[sender];
    if (s.finished) return "This player has finished already.";
    if (s.left) return "This player has left the match.";
    // The last one still playing finishes by default; anyone else needs every pawn home.
    const bool lastOne = activeCount() == 1;
    if (!lastOne && phase_ != Phase::Finish)
        return "Not every pawn of this player is home: " + std::to_string(s.finishedPawns) + " are.";
    if (!lastOne && current_ != sender) return "Out of turn: it is player " + std::to_string(current_) + "'s turn.";
    finish(sender);
    if (decided()) over_ = true;
    // Leaves the finisher on turn, so that its nextPlayerTurn() can follow.
    if (current_ == sender) phase_ = Phase::TurnEnd;
    return {};
}

void MatchReferee::playerLeft(int index) {
    if (index < 0 || index >= players() || seats_[index].left) return;
    Seat& s = seats_[index];
    // Read before `left` is set, since active() looks at that flag.
    const bool wasActive = active(index);
    s.left = true;
    // A finisher's pawns stay where they are; the match may be over already.
    if (over_ || !wasActive) return;
    if (decided()) {
        over_ = true;
        return;
    }
    if (index != current_) {
        s.pawnsStay = true;
        return;
    }
    // The pawns must be off the board before the turn goes on, because turnAfter() may play bot
    // turns straight away.
    for (PawnState& p : s.pawns) online::sendToYard(p);
    turnAfter(index);
}

}  // namespace rules
