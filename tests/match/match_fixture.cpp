// The live one-device match fixture: seating through setupMatch, pawn placement, scripted throws.
#include "tests/match/match_fixture.h"

#include <stdexcept>

#include "app/scenario/match_setup.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/board_rules.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace match_test {

// For 3 and 2.0 the result is "3,3,...;2.000000,2.000000,...": throws before the semicolon, delays
// after it, with a comma before every value but the first of each list.
std::string uniformBotScript(int value, float delay) {
    std::string throws, delays;
    for (int i = 0; i < 100; ++i) {
        throws += (i ? "," : "") + std::to_string(value);
        std::string d = std::to_string(delay);
        delays += (i ? "," : "") + d;
    }
    return throws + ";" + delays;
}

LiveMatch::LiveMatch(const LiveMatchOptions& o) {
    // Installed before the devices are created, so that their first lines pass through it. The
    // callback keeps this pointer, so a LiveMatch must stay where it was built.
    cluster.setOutput([this](std::string_view line) {
        // With two devices each line carries a device prefix. A's is cut off, so a test compares
        // the same text with or without a remote player, and other lines are dropped.
        if (remote == nullptr || cluster.size() < 2) {
            localTrace_.emplace_back(line);
        } else if (line.substr(0, 4) == "[A] ") {
            localTrace_.emplace_back(line.substr(4));
        }
    });
    local = &cluster.device("A");
    app::scenario::MatchSetup s;
    s.players = {"A"};
    if (o.remoteHuman) {
        remote = &cluster.device("B");
        s.players.push_back("B");
    }
    s.bots = o.bots;
    s.mode = o.mode;
    s.type = o.type;
    s.stake = o.stake;
    // Only a starting value for the setup; the options choose the real first player below.
    s.firstPlayer = 0;
    s.record = o.record;
    s.botScript = uniformBotScript(o.botThrow, o.botDelay);
    s.refereed = false;  // pawns and turns are put by hand
    const std::string error = app::scenario::setupMatch(cluster, s);
    if (!error.empty()) throw std::runtime_error("match setup: " + error);
    // remoteFirst is applied last and so wins. The result indexes playerObjects, so remoteFirst
    // needs remoteHuman, and localFirst = false needs a bot or a remote human; otherwise first
    // would be -1.
    int first = me();
    if (!o.localFirst) first = firstBot() >= 0 ? firstBot() : remoteIndex();
    if (o.remoteFirst) first = remoteIndex();
    // Both devices must agree on whose turn it is, and each holds it twice, as an index in the
    // controller and as a player in its GameManager.
    for (platform::Device* d : {local, remote}) {
        if (!d) continue;
        GameGUIController& g = gui(d);
        g.currentPlayerIndex = first;
        GameManager::of(*d).currentPlayer = g.playerObjects[first];
    }
    // Drops the setup's lines, so that tests count from zero.
    localTrace_.clear();
}

// Searches inactive objects as well, and anew on each call, so it still works after a scene
// reload. It throws instead of returning null, which lets callers use the reference unchecked.
GameGUIController& LiveMatch::gui(platform::Device* d) {
    d = d ? d : local;
    auto* g = d->scenes().findObjectOfType<GameGUIController>(true);
    if (!g) throw std::runtime_error("no GameGUIController on " + d->name());
    return *g;
}

LudoGameController& LiveMatch::board(platform::Device* d) {
    d = d ? d : local;
    auto* b = d->scenes().findObjectOfType<LudoGameController>(true);
    if (!b) throw std::runtime_error("no LudoGameController on " + d->name());
    return *b;
}

// at() throws on an index out of range, for example the -1 that firstBot() returns without bots.
PlayerObject& LiveMatch::player(int i, platform::Device* d) { return *gui(d).playerObjects.at(i); }

int LiveMatch::me() { return gui().myIndex; }

int LiveMatch::firstBot() {
    const auto& list = gui().playerObjects;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i]->isBot) return i;
    return -1;
}

int LiveMatch::remoteIndex() { return remote ? gui(remote).myIndex : -1; }

LudoPawnController& LiveMatch::pawn(int i, int k, platform::Device* d) {
    platform::SceneObject* o = player(i, d).pawns.at(k);
    auto* p = o ? o->get<LudoPawnController>() : nullptr;
    if (!p) throw std::runtime_error("no pawn " + std::to_string(i) + "." + std::to_string(k));
    return *p;
}

void LiveMatch::place(int i, int k, int position) {
    for (platform::Device* d : {local, remote}) {
        if (!d) continue;
        platform::DeviceScope scope(*d);
        LudoPawnController& p = pawn(i, k, d);
        LudoGameController& b = board(d);
        // The old square must be left before currentPosition changes, because square() follows
        // from the position. Done later, the old square would keep its pointer to the pawn. The
        // remaining pawns are then laid out again.
        if (online::SquareState* sq = p.square()) {
            sq->remove(&p);
            b.layOut(*sq);
        }
        // A pawn put down alone must not stay tied to a partner left on another square.
        if (p.inJoint()) online::dissolveJoint(p);
        p.currentPosition = position;
        p.isOnBoard = position >= 0;
        p.myTurn = position >= 0 && i == gui(d).myIndex;  // as the owner's own move leaves it
        // Now the square of the new position. It is null for the yard, where the pawn goes back to
        // its initial place instead.
        if (online::SquareState* sq = p.square()) {
            sq->pawns.push_back(&p);
            b.layOut(*sq);
        } else {
            p.gameObject().setPosition(p.initPosition);
        }
    }
}

void LiveMatch::joint(int i, int a, int b, int position) {
    // Both pawns are placed before the joint is formed, since place() dissolves any joint the pawn
    // is in.
    place(i, b, position);
    place(i, a, position);
    for (platform::Device* d : {local, remote}) {
        if (!d) continue;
        LudoPawnController& main = pawn(i, a, d);
        LudoPawnController& other = pawn(i, b, d);
        online::formJoint(main, other);
        for (LudoPawnController* p : {&main, &other}) {
            // Swaps the single top for the multiple one on both members, where the pawn has these
            // objects.
            if (p->pawnTop) p->pawnTop->setActive(false);
            if (p->pawnTopMultiple) p->pawnTopMultiple->setActive(true);
        }
    }
}

void LiveMatch::start() {
    // Checks before stepping, so nothing runs if the turn has already begun. After 300 frames it
    // throws rather than loop without end.
    for (int frame = 0; frame < 300; ++frame) {
        if (gui().AllPlayersReady && (!remote || gui(remote).AllPlayersReady)) return;
        cluster.step();
    }
    throw std::runtime_error("the first turn did not start");
}

bool LiveMatch::touch(std::string_view name) {
    platform::DeviceScope scope(*local);
    platform::SceneObject* o = local->scenes().find(name);
    auto* b = o ? o->get<platform::Button>() : nullptr;
    if (!b || !b->touchable()) return false;
    b->click();
    return true;
}

bool LiveMatch::touchPawn(int i, int k) { return touch(pawn(i, k).gameObject().name()); }

bool LiveMatch::throwDie(int value, bool keepDoSix) {
    // Lines of earlier throws are still in the trace, so a new face is recognised by the count
    // rising above this value.
    const int shownBefore = count("log: Set dice value called");
    {
        platform::DeviceScope scope(*local);
        if (!keepDoSix) GameDiceController::doSix() = false;
    }
    // Scripted before the touch, so that the value is ready when the throw draws it.
    local->random().scriptNext(value);
    if (!touch("PlayersDices0")) return false;
    // Waits at most 150 frames; the result is false if no face has been shown by then.
    for (int frame = 0; frame < 150 && count("log: Set dice value called") == shownBefore; ++frame) cluster.step();
    return count("log: Set dice value called") > shownBefore;
}

void LiveMatch::settle() {
    // Looks at the local device's pawns only, four for each player. After 600 frames it returns
    // without an error, so a test has to check the positions itself.
    for (int frame = 0; frame < 600; ++frame) {
        bool moving = false;
        for (int i = 0; i < static_cast<int>(gui().playerObjects.size()); ++i)
            for (int k = 0; k < 4; ++k) moving = moving || pawn(i, k).moving();
        if (!moving) return;
        cluster.step();
    }
}

int LiveMatch::count(std::string_view line) const {
    int n = 0;
    // Only whole lines match: "log: Roll Dice" does not count "log: Roll Dice bot".
    for (const auto& l : localTrace_) n += l == line;
    return n;
}

}  // namespace match_test
