// A match whose turn stands still for good (a phone that stops on its turn): the others say why,
// the room service takes the silent player out, and the match ends the same way for everyone left,
// each paid once; the phone that stopped learns it was taken out when it runs again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session/session.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

TEST(StalledTurn, TheOthersShowWhyTakeTheSilentPlayerOutAndEndAlike) {
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    o.bots = 0;
    o.stake = 500;
    o.serviceDice = true;  // the service referees the match, and so settles its coins
    o.seed = 21;
    MatchCluster m(o);
    m.runSeconds(1);
    platform::Device& b = m.dev("B");
    const std::string bId = MatchCluster::gui(b).myId;
    // Play until B's turn comes after another player's (so that someone has played since B last
    // spoke), then B's phone stops for two minutes.
    bool othersPlayed = false;
    ASSERT_TRUE(m.runUntil(
        [&] {
            for (auto& p : m.players) p.act();
            platform::Device* on = m.deviceOnTurn();
            othersPlayed = othersPlayed || (on && on != &b);
            return othersPlayed && on == &b;
        },
        120));
    m.cluster.session().freeze(b, 120);
    m.players.erase(m.players.begin() + 1);
    std::erase(m.devices, &b);
    m.watcher.forget(&b);

    const double stall = MatchCluster::gui(m.dev("A")).stallSeconds();
    m.runSeconds(stall - 2);
    for (const char* d : {"A", "C"}) {
        EXPECT_FALSE(MatchCluster::gui(m.dev(d)).stallNotice->activeSelf()) << d << ": before two countdowns";
        EXPECT_TRUE(MatchCluster::gui(m.dev(d)).isActive(MatchCluster::gui(m.dev(d)).GetPlayerPosition(bId)));
    }
    m.runSeconds(4);
    // The first to see two countdowns pass asks; the other may hear the departure first.
    const std::string asked = "log: The turn of " + bId + " has not moved for " +
                              std::to_string(static_cast<int>(stall)) +
                              " s: asking the room service to take that player out";
    EXPECT_GE(m.countTraced("A", asked) + m.countTraced("C", asked), 1);
    for (const char* d : {"A", "C"}) {
        auto& g = MatchCluster::gui(m.dev(d));
        EXPECT_FALSE(g.stallNotice->activeSelf()) << d << ": the turn moved, the notice went";
        EXPECT_TRUE(m.traced(d, "log: Player disconnected: " + bId)) << d;
        EXPECT_FALSE(g.isActive(g.GetPlayerPosition(bId))) << d;
        EXPECT_NE(g.currentPlayerIndex, g.GetPlayerPosition(bId)) << d << ": the turn moved on";
    }

    ASSERT_TRUE(m.play(1500)) << m.traceTails(60);
    ASSERT_EQ(m.watcher.firstMismatch(), "");
    std::vector<std::string> order;
    for (const auto& p : MatchCluster::gui(m.dev("A")).playersFinished) order.push_back(p->id);
    for (const char* d : {"A", "C"}) {
        auto& g = MatchCluster::gui(m.dev(d));
        std::vector<std::string> mine;
        for (const auto& p : g.playersFinished) mine.push_back(p->id);
        EXPECT_EQ(mine, order) << d;
        EXPECT_EQ(std::count(mine.begin(), mine.end(), bId), 0) << d << ": the player taken out is not ranked";
        const int place = static_cast<int>(std::find(mine.begin(), mine.end(), g.myId) - mine.begin()) + 1;
        EXPECT_EQ(intOf(backendRecord(m, m.dev(d)), "Coins"), 5000 - 500 + prizeFor(place, 3, 500)) << d;
    }

    // B runs again: it hears it was taken out, says so and goes back to the menu, paid nothing.
    m.runSeconds(130);
    EXPECT_TRUE(m.traced("B", "log: The room service took this device out of the match: its turn stood still"));
    EXPECT_TRUE(m.traced("B", "scene: MenuScene"));
    EXPECT_EQ(intOf(backendRecord(m, b), "Coins"), 5000 - 500);
}

}  // namespace
}  // namespace match_multi
