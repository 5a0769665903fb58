// Turns across devices: a throw seen everywhere and ringed only on the thrower's device, the third
// six, the countdown that only its owner's device acts on, and a player who leaves mid-match.
#include <gtest/gtest.h>

#include <string>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/player_avatar_controller.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

// A two-seat match without bots, which is what lets other() name the one remaining device. The
// tests still ask deviceOnTurn() who throws first, so none of them depends on the value of
// `firstPlayer`.
MatchOptions twoHumans(int firstPlayer = 0) {
    MatchOptions o;
    o.humans = {"A", "B"};
    o.bots = 0;
    o.type = MyGameType::TwoPlayer;
    o.firstPlayer = firstPlayer;
    return o;
}

// Holds only for a cluster of exactly two devices: with three, each device but the first would get
// devices[0] back.
platform::Device* other(MatchCluster& m, platform::Device* d) {
    return m.devices[0] == d ? m.devices[1] : m.devices[0];
}

// Looks only at the device's own die, the one at seat 0. A missing die or button counts as not
// offered, so throwDie() can poll this while the match is still getting there.
bool dieOffered(platform::Device& d) {
    auto* die = d.scenes().find("PlayersDices0");
    auto* b = die ? die->get<platform::Button>() : nullptr;
    return b && b->touchable();
}

// Pawns of player `index` whose ring is shown on device `d`.
int ringed(platform::Device& d, int index) {
    int n = 0;
    for (platform::SceneObject* o : GameManager::of(d).playerObjects.at(index)->pawns)
        if (auto* p = o->get<LudoPawnController>(); p && p->highlight && p->highlight->activeSelf()) ++n;
    return n;
}

// Sums over every player, not just the local one, so a zero also rules out a ring on an opponent's
// pawn.
int ringedAnywhere(platform::Device& d) {
    int n = 0;
    for (std::size_t i = 0; i < GameManager::of(d).playerObjects.size(); ++i) n += ringed(d, static_cast<int>(i));
    return n;
}

// The device throws `value` with a real touch on its die.
void throwDie(MatchCluster& m, platform::Device& d, int value) {
    // A failed ASSERT leaves only this helper; the calling test runs on to its own checks.
    ASSERT_TRUE(m.runUntil([&] { return dieOffered(d); }, 5)) << d.name() << " was never offered the die";
    // The value must be queued before the touch, since the touch starts the throw that uses it.
    d.random().scriptNext(value);
    ASSERT_TRUE(d.input().press(*d.scenes().find("PlayersDices0")));
    m.runSeconds(1.5);
}

// Plays the first pawn in list order whose button takes a touch, then returns at once so that one
// throw makes one move. Needs a throw already made; with nothing to touch, the loop falls through
// to FAIL.
void touchFirstRinged(MatchCluster& m, platform::Device& d) {
    const int me = MatchCluster::gui(d).myIndex;
    for (platform::SceneObject* o : GameManager::of(d).playerObjects.at(me)->pawns)
        if (auto* b = o->get<platform::Button>(); b && b->touchable()) {
            ASSERT_TRUE(d.input().press(*o));
            m.runSeconds(2);
            return;
        }
    FAIL() << d.name() << " has no ringed pawn to touch";
}

TEST(Turns, AThrowIsShownOnEveryDeviceAndRingedOnlyOnTheThrowers) {
    MatchCluster m(twoHumans());
    m.runSeconds(1);
    platform::Device* thrower = m.deviceOnTurn();
    ASSERT_NE(thrower, nullptr);
    platform::Device* watcher = other(m, thrower);
    // A player has the same index on every device, so this also finds the thrower's die and pawns
    // on the watcher.
    const int idx = MatchCluster::gui(*thrower).myIndex;
    throwDie(m, *thrower, 6);
    for (platform::Device* d : m.devices) {
        auto* die = GameManager::of(*d).playerObjects.at(idx)->dice->get<GameDiceController>();
        EXPECT_EQ(die->steps, 6) << d->name();
        EXPECT_TRUE(die->diceValueObject->activeSelf()) << d->name() << " shows the face";
    }
    EXPECT_EQ(ringed(*thrower, idx), 4) << "a six offers every pawn of the yard";
    EXPECT_EQ(ringedAnywhere(*watcher), 0);
    touchFirstRinged(m, *thrower);
    EXPECT_EQ(ringedAnywhere(*thrower), 0) << "the rings go with the move";
    EXPECT_EQ(m.watcher.firstMismatch(), "");
    EXPECT_EQ(m.watcher.movesCompared(), 1);
}

TEST(Turns, TheThirdSixPassesTheTurnOnEveryDevice) {
    MatchCluster m(twoHumans());
    m.runSeconds(1);
    platform::Device* thrower = m.deviceOnTurn();
    ASSERT_NE(thrower, nullptr);
    const int idx = MatchCluster::gui(*thrower).myIndex;
    // Each of the first two sixes is moved before the next throw, giving the two compared moves
    // expected at the end; the third six adds none.
    for (int six = 0; six < 2; ++six) {
        throwDie(m, *thrower, 6);
        touchFirstRinged(m, *thrower);
        ASSERT_EQ(MatchCluster::gui(*thrower).currentPlayerIndex, idx) << "a six throws again";
    }
    throwDie(m, *thrower, 6);
    EXPECT_EQ(ringedAnywhere(*thrower), 0) << "the third six moves nothing";
    m.runSeconds(1.5);
    for (platform::Device* d : m.devices) EXPECT_NE(MatchCluster::gui(*d).currentPlayerIndex, idx) << d->name();
    EXPECT_EQ(m.watcher.firstMismatch(), "");
    EXPECT_EQ(m.watcher.movesCompared(), 2);
}

TEST(Turns, TheCountdownPassesTheTurnAfterTwentySecondsOnlyFromItsOwnersDevice) {
    MatchCluster m(twoHumans());
    m.runSeconds(0.5);
    platform::Device* owner = m.deviceOnTurn();
    ASSERT_NE(owner, nullptr);
    platform::Device* watcher = other(m, owner);
    const int idx = MatchCluster::gui(*owner).myIndex;
    // Drops earlier traces so that the counts at the end cover this countdown alone.
    m.clearTraces();
    // Nobody throws. With the first half second this reaches 19.5 s, just short of the limit; the
    // next 1.5 s reach 21 s, past it but far from a second expiry.
    m.runSeconds(19);
    for (platform::Device* d : m.devices) EXPECT_EQ(MatchCluster::gui(*d).currentPlayerIndex, idx) << d->name();
    m.runSeconds(1.5);
    for (platform::Device* d : m.devices) EXPECT_NE(MatchCluster::gui(*d).currentPlayerIndex, idx) << d->name();
    EXPECT_EQ(m.countTraced(owner->name(), "log: Timer call finish turn"), 1);
    // The watcher's turn moved on as well, yet it logged no timeout: it followed the owner's
    // device instead of acting on its own countdown.
    EXPECT_EQ(m.countTraced(watcher->name(), "log: Timer call finish turn"), 0);
}

// The player on turn leaves with a pawn out: every remaining device sends those pawns home, marks
// the panel, and moves the turn to the same next player; the match then plays on to its end.
TEST(Turns, ALeaverOnTurnIsHandledAlikeEverywhere) {
    // Three humans leave two devices to compare once one has gone, and the bot fills the fourth
    // seat.
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    o.bots = 1;
    o.seed = 4;
    MatchCluster m(o);
    platform::Device* leaver = nullptr;
    // Plays in one-second steps until the player on turn has the die waiting and a pawn out, so
    // the departure interrupts a turn that has not been thrown yet.
    for (int i = 0; i < 600 && !leaver; ++i) {
        m.play(1);
        platform::Device* d = m.deviceOnTurn();
        if (!d || !dieOffered(*d)) continue;
        for (platform::SceneObject* p : GameManager::of(*d).playerObjects.at(MatchCluster::gui(*d).myIndex)->pawns)
            if (p->get<LudoPawnController>()->currentPosition >= 0 &&
                p->get<LudoPawnController>()->currentPosition < 56)
                leaver = d;
    }
    ASSERT_NE(leaver, nullptr) << "nobody on turn with a pawn out";
    // Index and id are read before the departure, because the checks below look the leaver up on
    // the devices that stay.
    const int idx = MatchCluster::gui(*leaver).myIndex;
    const std::string leaverId = MatchCluster::gui(*leaver).myId;
    m.leave(*leaver);
    m.runSeconds(1);
    for (platform::Device* d : m.devices) {
        auto& g = MatchCluster::gui(*d);
        EXPECT_NE(g.currentPlayerIndex, idx) << d->name();
        EXPECT_EQ(g.currentPlayerIndex, MatchCluster::gui(*m.devices[0]).currentPlayerIndex) << d->name();
        // Four players less the leaver, with the bot still counted.
        EXPECT_EQ(g.ActivePlayersInRoom, 3) << d->name();
        // The leaver keeps its place in playerObjects, so `idx` still finds its pawns, now all
        // back at -1.
        for (platform::SceneObject* p : g.playerObjects.at(idx)->pawns)
            EXPECT_EQ(p->get<LudoPawnController>()->currentPosition, -1) << d->name();
        auto* panel = g.panelOf(*g.playerObjects.at(idx));
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->Active);
        EXPECT_TRUE(panel->leftRoomObject->activeSelf()) << d->name() << " shows the left mark";
    }
    EXPECT_EQ(boardText(*m.devices[0]), boardText(*m.devices[1]));
    ASSERT_TRUE(m.play(3000)) << "the match did not end after the departure";
    EXPECT_EQ(m.watcher.firstMismatch(), "");
    for (platform::Device* d : m.devices)
        for (const auto& p : MatchCluster::gui(*d).playersFinished)
            EXPECT_NE(p->id, leaverId) << "a leaver is never ranked";
}

}  // namespace
}  // namespace match_multi
