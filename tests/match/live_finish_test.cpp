// The finish on a live match scene: places, earnings and wins written to the record (the coins are
// the service's to settle), the tip button, the finish window's rows, and a player ranked only once.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/player_info_controller.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

constexpr int kHome = 56;

// Three pawns home and the fourth one square short: a throw of 1 finishes the local player.
void oneStepFromFinishing(LiveMatch& m) {
    const int me = m.me();
    for (int k = 1; k < 4; ++k) m.place(me, k, kHome);
    // The counter is set by hand to agree with the three pawns placed at home, so the last pawn's
    // arrival makes it 4 and ends the player's game.
    m.player(me).finishedPawns = 3;
    m.place(me, 0, kHome - 1);
}

bool shown(LiveMatch& m, const char* name) {
    platform::SceneObject* o = m.local->scenes().find(name);
    // activeInHierarchy also needs the parents to be active, so a row inside a closed window does
    // not count as shown, and neither does a missing object.
    return o && o->activeInHierarchy();
}

// Four players at stake 500: first earns 3 x stake and a four-player win, second 1 x stake, later
// nothing. The board is set by hand here, so no service referees the match: the balance stays as it
// was, for a device never writes its own coins.
TEST(Finish, PlacesPayTheLocalRecord) {
    struct Case {
        int botsAhead;
        int place;
        int prize;
        int winsAdded;
        bool windowOpens;
    };
    for (const Case& c : {Case{0, 1, 1500, 1, false}, Case{1, 2, 500, 0, false}, Case{2, 3, 0, 0, true}}) {
        LiveMatch m({.type = MyGameType::FourPlayer, .bots = 3, .stake = 500});
        const MyPlayerData& rec = GameManager::of(*m.local).myPlayerData;
        EXPECT_EQ(rec.GetCoins(), 5000) << "the device charges no stake itself";
        const int coins = rec.GetCoins(), earnings = rec.GetTotalEarnings(), wins = rec.GetFourPlayerWins();
        oneStepFromFinishing(m);
        m.start();
        for (int b = 0; b < c.botsAhead; ++b) {
            platform::DeviceScope scope(*m.local);
            m.gui().SetFinishGame("_BOT" + std::to_string(b + 1), false);
        }
        m.clearTrace();
        ASSERT_TRUE(m.throwDie(1)) << c.place;
        m.settle();
        m.cluster.step();
        GameGUIController& g = m.gui();
        ASSERT_EQ(static_cast<int>(g.playersFinished.size()) >= c.place, true) << c.place;
        EXPECT_EQ(g.playersFinished[c.place - 1]->id, g.myId) << c.place;
        EXPECT_TRUE(g.iFinished);
        EXPECT_EQ(rec.GetCoins(), coins) << "place " << c.place << ": the device pays itself no prize";
        EXPECT_EQ(rec.GetTotalEarnings(), earnings + c.prize) << "place " << c.place;
        EXPECT_EQ(rec.GetFourPlayerWins(), wins + c.winsAdded) << "place " << c.place;
        EXPECT_EQ(m.traced("sound: WinSound"), c.place == 1);
        EXPECT_EQ(g.FinishWindowActive, c.windowOpens) << "place " << c.place;
        EXPECT_EQ(shown(m, "TIPButton"), !c.windowOpens) << "still watching: the tip button";
        EXPECT_EQ(m.count("log: set finish call finish turn"), 1);
        if (!c.windowOpens) {
            EXPECT_NE(g.currentPlayerIndex, m.me()) << "the finisher hands the turn on";
        }
    }
}

// Record numbers from outside at the edges of their 32 bits: the games count, a large stake's prize
// in the earnings and the win stop at the edge instead of wrapping round.
TEST(Finish, RecordSumsAtTheirEdgesStopThere) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    LiveMatch m({.type = MyGameType::FourPlayer,
                 .bots = 3,
                 .stake = 1000000000,
                 .record = {{"GamesPlayed", std::to_string(kMax)},
                            {"TotalEarnings", std::to_string(kMax - 5)},
                            {"FourPlayerWins", std::to_string(kMax)}}});
    const MyPlayerData& rec = GameManager::of(*m.local).myPlayerData;
    EXPECT_EQ(rec.GetPlayedGamesCount(), kMax) << "games + 1";
    EXPECT_EQ(m.gui().firstPlacePrize, kMax) << "three times a large stake";
    oneStepFromFinishing(m);
    m.start();
    ASSERT_TRUE(m.throwDie(1));
    m.settle();
    m.cluster.step();
    EXPECT_EQ(rec.GetTotalEarnings(), kMax);
    EXPECT_EQ(rec.GetFourPlayerWins(), kMax);
}

// The player info of an opponent whose record holds wins at the top: the sum shows the edge.
TEST(Finish, PlayerInfoWinsAtTheTopStopThere) {
    LiveMatch m({.type = MyGameType::FourPlayer, .bots = 3});
    platform::DeviceScope scope(*m.local);
    m.player(m.firstBot()).data = MyPlayerData(
        {{"TwoPlayerWins", std::to_string(std::numeric_limits<int32_t>::max())}, {"FourPlayerWins", "1"}}, false);
    auto* info = m.local->scenes().findObjectOfType<PlayerInfoController>(true);
    ASSERT_NE(info, nullptr);
    info->ShowPlayerInfo(m.firstBot());
    EXPECT_EQ(info->GamesWonValue->text, "2147483647");
}

TEST(Finish, TwoPlayerWinnerAgainstABotOpensTheWindowWithTheBotSecond) {
    LiveMatch m({.type = MyGameType::TwoPlayer, .bots = 1, .stake = 500});
    const MyPlayerData& rec = GameManager::of(*m.local).myPlayerData;
    const int coins = rec.GetCoins(), twoWins = rec.GetTwoPlayerWins();
    oneStepFromFinishing(m);
    m.start();
    ASSERT_TRUE(m.throwDie(1));
    m.settle();
    m.cluster.step();
    GameGUIController& g = m.gui();
    ASSERT_TRUE(g.FinishWindowActive);
    ASSERT_EQ(g.playersFinished.size(), 2u);
    EXPECT_EQ(g.playersFinished[0]->id, g.myId);
    EXPECT_TRUE(g.playersFinished[1]->isBot);
    EXPECT_EQ(rec.GetCoins(), coins) << "the prize is the service's to pay";
    EXPECT_EQ(rec.GetTwoPlayerWins(), twoWins + 1);
    EXPECT_TRUE(shown(m, "FinishRow0") && shown(m, "FinishRow1"));
    EXPECT_FALSE(shown(m, "FinishRow2"));
    EXPECT_TRUE(shown(m, "FinishRowHighlight0"));
    EXPECT_FALSE(shown(m, "FinishRowHighlight1"));
    EXPECT_FALSE(shown(m, "PrizeMainObjects1")) << "no second prize in a two-player match";

    // Ending again changes nothing: the local player stays ranked once.
    {
        platform::DeviceScope scope(*m.local);
        g.StopAndFinishGame();
        g.CheckPlayersIfShouldFinishGame();
    }
    int mine = 0;
    for (auto& p : g.playersFinished) mine += p->id == g.myId;
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(rec.GetCoins(), coins) << "the prize is the service's to pay";
}

// Finishing second of four, then leaving from the match screen: the window lists the finishers in
// order, then the players still playing without place numbers.
TEST(Finish, LeavingAfterFinishingShowsFinishersThenTheOthers) {
    LiveMatch m({.type = MyGameType::FourPlayer, .bots = 3});
    oneStepFromFinishing(m);
    m.start();
    {
        platform::DeviceScope scope(*m.local);
        // One bot ahead leaves two others playing after the local finish, so the window stays
        // closed until the leave button is touched.
        m.gui().SetFinishGame("_BOT1", false);
    }
    ASSERT_TRUE(m.throwDie(1));
    m.settle();
    ASSERT_FALSE(m.gui().FinishWindowActive);
    ASSERT_TRUE(m.touch("LeaveGame")) << "the match screen's leave button";
    EXPECT_TRUE(m.traced("log: Simple inside else block"));
    EXPECT_TRUE(m.gui().FinishWindowActive);
    for (const char* row : {"FinishRow0", "FinishRow1", "FinishRow2", "FinishRow3"}) EXPECT_TRUE(shown(m, row)) << row;
    EXPECT_TRUE(shown(m, "FinishRowHighlight1")) << "the local player finished second";
    EXPECT_TRUE(shown(m, "FinishRowPlace0"));
    EXPECT_TRUE(shown(m, "FinishRowPlace1"));
    EXPECT_FALSE(shown(m, "FinishRowPlace2")) << "unranked players show no place number";
    EXPECT_FALSE(shown(m, "FinishRowPlace3"));
}

TEST(Finish, OnlyOpponentLeavingMakesTheLocalPlayerFirst) {
    LiveMatch m({.type = MyGameType::TwoPlayer, .bots = 0, .remoteHuman = true, .stake = 500});
    const MyPlayerData& rec = GameManager::of(*m.local).myPlayerData;
    const int coins = rec.GetCoins();
    m.start();
    {
        platform::DeviceScope scope(*m.remote);
        platform::onlineServices(*m.remote).rooms->leaveRoom();
    }
    m.runSeconds(0.5);
    GameGUIController& g = m.gui();
    EXPECT_TRUE(m.traced("log: Player disconnected: " + g.playerObjects[m.remoteIndex()]->id));
    ASSERT_TRUE(g.FinishWindowActive);
    ASSERT_EQ(g.playersFinished.size(), 1u);
    EXPECT_EQ(g.playersFinished[0]->id, g.myId);
    EXPECT_EQ(rec.GetCoins(), coins) << "the prize is the service's to pay";
}

}  // namespace
}  // namespace match_test
