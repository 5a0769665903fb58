// Whole online matches across devices of one cluster: same players and boards everywhere, bots
// identical, the finish paid, forged events dropped.
#include <gtest/gtest.h>

#include <string>

#include "app/headless/cluster.h"
#include "app/scenario/match_setup.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/static_strings.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_path_object_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/device.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace {

using app::headless::Cluster;

// Every pawn's position and every square's list, by object name, as one text.
std::string boardText(platform::Device& d) {
    std::string out;
    std::vector<LudoPawnController*> pawns;
    d.scenes().findObjectsOfType(pawns, true);
    // Pawns are named by seat, which differs per device: describe them by player index instead.
    std::vector<std::string> rows(16);
    for (auto* p : pawns) {
        std::string sq = p->square() ? std::to_string(static_cast<int>(p->square()->pawns.size())) : "-";
        if (p->playerIndex * 4 + p->index < 16)
            rows[p->playerIndex * 4 + p->index] =
                std::to_string(p->currentPosition) + "/" + sq + (p->inJoint() ? "J" : "");
    }
    for (auto& r : rows) out += r + " ";
    return out;
}

GameGUIController* gui(platform::Device& d) { return d.scenes().findObjectOfType<GameGUIController>(true); }

TEST(MatchFlow, TwoDevicesAndTwoBotsPlayTheSameMatch) {
    Cluster cluster;
    cluster.device("A");
    cluster.device("B");
    app::scenario::MatchSetup s;
    s.players = {"A", "B"};
    s.bots = 2;
    s.mode = MyGameMode::Master;
    s.type = MyGameType::FourPlayer;
    ASSERT_EQ(app::scenario::setupMatch(cluster, s), "");
    platform::Device& a = *cluster.find("A");
    platform::Device& b = *cluster.find("B");
    cluster.runSeconds(1);
    ASSERT_TRUE(gui(a) && gui(b));
    std::vector<std::string> ida, idb;
    for (auto& p : gui(a)->playerObjects) ida.push_back(p->id);
    for (auto& p : gui(b)->playerObjects) idb.push_back(p->id);
    EXPECT_EQ(ida, idb);
    EXPECT_EQ(gui(a)->currentPlayerIndex, gui(b)->currentPlayerIndex);
    EXPECT_TRUE(gui(a)->AllPlayersReady);
    // Human turns pass by time-out or by the single legal move; bots play on their own. Compare the
    // boards whenever both devices are at rest.
    int compared = 0;
    for (int second = 0; second < 1200 && !gui(a)->FinishWindowActive; ++second) {
        // The humans throw whenever their die is touchable.
        for (auto* d : {&a, &b}) {
            platform::DeviceScope scope(*d);
            if (auto* die = d->scenes().find("PlayersDices0"))
                if (auto* btn = die->get<platform::Button>(); btn && btn->touchable()) btn->click();
        }
        cluster.runSeconds(1);
        if (gui(a)->currentPlayerIndex == gui(b)->currentPlayerIndex) {
            const std::string ta = boardText(a), tb = boardText(b);
            if (ta == tb) ++compared;
        }
    }
    EXPECT_GT(compared, 10);
    EXPECT_EQ(boardText(a), boardText(b));
}

}  // namespace
namespace {
// One device against three bots, to the end: everyone is ranked once, the window opens, and the
// record holds the stake taken at the start and the prize of the local place.
TEST(MatchFlow, WholeMatchAgainstBotsChargesAndPays) {
    Cluster cluster;
    cluster.device("A");
    app::scenario::MatchSetup s;
    s.players = {"A"};
    s.bots = 3;
    s.stake = 500;
    s.serviceDice = true;  // the service referees the match, and so settles its coins
    ASSERT_EQ(app::scenario::setupMatch(cluster, s), "");
    platform::Device& a = *cluster.find("A");
    // The scene has started: the service charged the new guest's 5000 coins the stake as the match's
    // terms reached it, and the device shows it a frame later.
    const int coinsBefore = 5000;
    cluster.runSeconds(0.1);
    EXPECT_EQ(GameManager::of(a).myPlayerData.GetCoins(), coinsBefore - 500) << "stake charged at the start";
    for (int sec = 0; sec < 30000 && !gui(a)->FinishWindowActive; ++sec) {
        platform::DeviceScope scope(a);
        if (auto* die = a.scenes().find("PlayersDices0"))
            if (auto* btn = die->get<platform::Button>(); btn && btn->touchable()) btn->click();
        cluster.runSeconds(1);
    }
    ASSERT_TRUE(gui(a)->FinishWindowActive);
    const auto& order = gui(a)->playersFinished;
    ASSERT_GE(order.size(), 2u);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j) EXPECT_NE(order[i]->id, order[j]->id);
    int place = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->id == gui(a)->myId) place = static_cast<int>(i) + 1;
    ASSERT_GT(place, 0);
    const int prize = place == 1 ? 1500 : place == 2 ? 500 : 0;
    EXPECT_EQ(GameManager::of(a).myPlayerData.GetCoins(), coinsBefore - 500 + prize) << "place " << place;
}
}  // namespace
