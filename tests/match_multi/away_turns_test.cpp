// A phone that goes to the background on its turn: the others mark its seat at once, its turns
// pass after one countdown on every device alike, nobody is taken out, and when it comes back it
// plays on with the same board as everyone.
#include <gtest/gtest.h>

#include <string>

#include "app/session/session.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/static_strings.h"
#include "online/match/game_gui_controller.h"
#include "online/match/player_avatar_controller.h"
#include "platform/device.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

std::string seatLine(platform::Device& d, const std::string& id) {
    GameGUIController& g = MatchCluster::gui(d);
    const int seat = g.seatOf(g.GetPlayerPosition(id));
    platform::SceneObject* o = d.scenes().findIncludingInactive("SeatLine" + std::to_string(seat));
    const platform::Text* t = o ? o->get<platform::Text>() : nullptr;
    return t ? t->text : "(no line)";
}

// Faults targeted: a seat not marked while its player is away (or still marked once it is back), a
// match that waits longer than one countdown for it or passes early, devices that move the turn on
// differently, a player away taken out as a stalled one, a board that differs once it is back.
TEST(AwayTurns, APlayerAwayIsMarkedItsTurnsPassAfterOneCountdownAndItPlaysOnWhenBack) {
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    o.bots = 1;
    o.mode = MyGameMode::Quick;  // over soon after B is back
    o.seed = 31;
    o.serviceDice = true;  // the service referees the turns it passes
    MatchCluster m(o);
    m.runSeconds(1);
    platform::Device& b = m.dev("B");
    const std::string bId = MatchCluster::gui(b).myId;
    ASSERT_TRUE(m.runUntilTurnComesRoundTo(b, 120));
    // B's app goes to the background (and stops) at the start of its turn, for less than the
    // time-out a match asks for.
    EXPECT_EQ(platform::onlineServices(b).rooms->backgroundTimeout(), StaticStrings::photonDisconnectTimeoutLong());
    const double away = 80;
    b.setApplicationPaused(true);
    m.cluster.session().freeze(b, away);
    const double awayAt = m.devices.front()->time().time();
    m.runSeconds(0.5);
    for (const char* d : {"A", "C"}) {
        EXPECT_EQ(seatLine(m.dev(d), bId), "Reconnecting") << d;
        EXPECT_TRUE(m.traced(d, "log: Away: " + bId)) << d;
    }
    const std::string passed = "log: The turn of " + bId + " passes: away for a countdown";
    ASSERT_TRUE(m.runUntil(
        [&] {
            m.actAllBut(&b);
            return m.traced("A", passed) && m.traced("C", passed);
        },
        60));
    const double countdown = GameManager::of(m.dev("A")).playerTime;
    const double waited = m.devices.front()->time().time() - awayAt;
    EXPECT_GE(waited, countdown - 0.5) << "passed before the countdown ran out";
    EXPECT_LE(waited, countdown + 1.5) << "the match waited longer than one countdown";
    // Its next turns pass the same way, and nobody asks for it to be taken out.
    const double sinceAway = m.devices.front()->time().time() - awayAt;
    ASSERT_FALSE(m.runUntil(
        [&] {
            m.actAllBut(&b);
            return false;
        },
        away - sinceAway - 1));
    EXPECT_GE(m.countTraced("A", passed), 2);
    EXPECT_EQ(m.countTraced("A", passed), m.countTraced("C", passed));
    for (const char* d : {"A", "C"}) {
        GameGUIController& g = MatchCluster::gui(m.dev(d));
        EXPECT_TRUE(g.isActive(g.GetPlayerPosition(bId))) << d << ": B was taken out";
        EXPECT_FALSE(g.stallNotice && g.stallNotice->activeSelf()) << d;
    }
    m.runSeconds(1.5);  // the freeze ends
    b.setApplicationPaused(false);
    ASSERT_TRUE(m.play(1500)) << m.traceTails(12);
    for (const char* d : {"A", "C"}) EXPECT_TRUE(m.traced(d, "log: Back: " + bId)) << d;
    EXPECT_EQ(m.watcher.firstMismatch(), "");
    EXPECT_GT(m.watcher.movesCompared(), 20);
}

}  // namespace
}  // namespace match_multi
