// The modified client of the forgery tests and its table of forgeries.
#include "tests/match_multi/forger.h"

#include <gtest/gtest.h>

#include <optional>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/match_dice.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "services/net/net_link.h"
#include "services/net/net_services.h"

namespace match_multi {
namespace {

// Throws instead of returning null, so the accessors below can use the result unchecked; a forger
// whose device shows no match ends its test with that device's name.
GameGUIController& guiOf(platform::Device& d) {
    auto* g = d.scenes().findObjectOfType<GameGUIController>(true);
    if (!g) throw std::logic_error(d.name() + " shows no match");
    return *g;
}

}  // namespace

// A null object or one without a button counts as not touchable, so callers may pass a failed
// lookup or an empty pawn slot directly.
bool touchable(platform::SceneObject* o) {
    auto* b = o ? o->get<platform::Button>() : nullptr;
    return b && b->touchable();
}

int Forger::index() { return guiOf(d_).myIndex; }
const std::string& Forger::id() { return guiOf(d_).myId; }
int Forger::onTurnIndex() { return guiOf(d_).currentPlayerIndex; }
const std::string& Forger::onTurnId() { return guiOf(d_).playerObjects.at(onTurnIndex())->id; }

// Looks only in the forger's own seat. k must be 0 to 3 and the pawn must exist, as neither the
// slot nor its component is checked.
LudoPawnController& Forger::pawn(int k) {
    return *GameManager::of(d_).playerObjects.at(index())->pawns[k]->get<LudoPawnController>();
}

// Counts this player's entries in the forger device's own record of throws, so the number of its
// next throw is this count plus one.
int Forger::throwsMade() {
    int n = 0;
    for (const auto& t : MatchDice::of(d_).throws()) n += t.playerId == id();
    return n;
}

// Searches from the newest throw backwards, skipping those of other players; 0 is free to mean
// "none" because no die shows it.
int Forger::lastThrow() {
    const auto& t = MatchDice::of(d_).throws();
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        if (it->playerId == id()) return it->value;
    return 0;
}

bool Forger::atMoment(When when) {
    // Until somebody has thrown, or while a draw is still awaited, no moment qualifies, not even
    // one on another player's turn.
    if (MatchDice::of(d_).throws().empty() || MatchDice::of(d_).awaitingDraw()) return false;
    const bool mine = onTurnIndex() == index();
    switch (when) {
        case When::ForgerMayThrow:
            return mine && touchable(d_.scenes().find("PlayersDices0"));
        case When::ForgerMayMove: {
            // The forged move is that of a yard pawn, which a 6 would let out, so the moment needs
            // another throw.
            if (!mine || lastThrow() == 6) return false;
            bool offered = false, inYard = false;
            for (int k = 0; k < 4; ++k) {
                offered |= touchable(GameManager::of(d_).playerObjects[index()]->pawns[k]);
                inYard |= pawn(k).inYard();
            }
            // The two flags may come from different pawns: a touchable one shows that a move is
            // awaited, and one in the yard gives the forgery its illegal move.
            return offered && inYard;
        }
        case When::OtherMayThrow:
            return !mine;
    }
    return false;
}

// Asks through the same MatchDice the real die uses, then blocks on the connection without
// stepping frames. If no answer comes, the test is marked failed but goes on with a 1.
int Forger::draw() {
    {
        platform::DeviceScope scope(d_);
        MatchDice::of(d_).requestThrow(d_);
    }
    std::optional<int> v;
    // The condition itself takes the drawn value and keeps it in v, so nothing has to be taken a
    // second time once the wait ends.
    EXPECT_TRUE(pollUntil([&] { return (v = MatchDice::of(d_).takeDrawn()).has_value(); }))
        << "the service did not answer the request for a throw";
    return v.value_or(1);
}

// Writes through the forger's own room client and flushes at once, so the event leaves without
// waiting for a frame. The device must have a net link, as the result of linkOf is used unchecked.
void Forger::sendRaw(const std::function<void(platform::RoomClient&)>& write) {
    platform::DeviceScope scope(d_);
    write(*platform::onlineServices(d_).rooms);
    services::net::linkOf(d_)->flush();
}

std::string refusedLine(int code, const std::string& why) {
    return "log: The room service refused event " + std::to_string(code) + ": " + why;
}

// Built once, on the first call. Each entry takes its expected reason from the state of the match
// at the time of sending, so it must run at its own moment; the code beside it is that of the
// message it sends.
const std::vector<Forgery>& forgeries() {
    static const std::vector<Forgery> all{
        {"a throw other than the one drawn", When::ForgerMayThrow, 50,
         [](Forger& f) {
             // The count is read before the draw, so it cannot include the new throw. The forged
             // value stays within 1 to 6 and always differs from the drawn one: a 3 becomes 4 and
             // a 6 becomes 1.
             const int k = f.throwsMade() + 1, drawn = f.draw(), forged = drawn % 6 + 1;
             f.send(protocol::DiceRoll{forged, f.index()});
             return "Throw " + std::to_string(k) + " of this player is " + std::to_string(drawn) + ", not " +
                    std::to_string(forged) + ".";
         }},
        {"a move the throw does not allow", When::ForgerMayMove, 51,
         [](Forger& f) {
             // Ends because ForgerMayMove requires a pawn in the yard; at any other moment it
             // could run past the fourth pawn.
             int k = 0;
             while (!f.pawn(k).inYard()) ++k;
             const int v = f.lastThrow();
             f.send(protocol::PawnMove{k, f.index(), v});
             return "Pawn " + std::to_string(k) + " cannot move with a " + std::to_string(v) + ".";
         }},
        {"a throw out of turn", When::OtherMayThrow, 50,
         [](Forger& f) {
             // The value is one really drawn for this player and the seat is its own, leaving the
             // turn as the thing to refuse.
             f.send(protocol::DiceRoll{f.draw(), f.index()});
             return "Out of turn: it is player " + std::to_string(f.onTurnIndex()) + "'s turn.";
         }},
        {"a move out of turn", When::OtherMayThrow, 51,
         [](Forger& f) {
             // No throw backs this 6, yet the expected reason is the turn, so the service has to
             // judge the turn before the move.
             f.send(protocol::PawnMove{0, f.index(), 6});
             return "Out of turn: it is player " + std::to_string(f.onTurnIndex()) + "'s turn.";
         }},
        {"a finish with pawns still out", When::ForgerMayThrow, 178,
         [](Forger& f) {
             int home = 0;
             for (int k = 0; k < 4; ++k) home += f.pawn(k).isHome();
             f.send(protocol::FinishedGame{f.id()});
             return "Not every pawn of this player is home: " + std::to_string(home) + " are.";
         }},
        {"a throw in the name of the player on turn", When::OtherMayThrow, 50,
         [](Forger& f) {
             // Differs from the throw out of turn only in the seat it names, which is the one on
             // turn; the reason must therefore be the sender's identity.
             f.send(protocol::DiceRoll{f.draw(), f.onTurnIndex()});
             return "A player acts only for itself, not for player " + std::to_string(f.onTurnIndex()) + ".";
         }},
        {"a finish in the name of the player on turn", When::OtherMayThrow, 178,
         [](Forger& f) {
             f.send(protocol::FinishedGame{f.onTurnId()});
             return std::string("A player announces only its own finish.");
         }},
    };
    return all;
}

}  // namespace match_multi
