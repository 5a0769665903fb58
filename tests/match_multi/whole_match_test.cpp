// Whole online matches across devices, played to the end by random players and bots: the same board
// on every device after every move, the same players, bots, finishing order, and the record writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/services.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

struct WholeMatchCase {
    const char* name;
    std::vector<std::string> humans;
    int bots;
    MyGameMode mode;
    MyGameType type;
    uint64_t seed;
};

// The record as the backend holds it now, read through the device's own client.
platform::UserData backendRecord(MatchCluster& m, platform::Device& d) {
    platform::UserData out;
    bool done = false;
    platform::DeviceScope scope(d);
    platform::onlineServices(d).backend->getUserData("", [&](const platform::UserDataResult& r) {
        done = true;
        out = r.data;
    });
    m.runUntil([&] { return done; }, 5);
    return out;
}

int intOf(const platform::UserData& data, const std::string& key) {
    auto it = data.find(key);
    return it == data.end() ? -1 : std::stoi(it->second);
}

int prizeFor(int place, int players, int stake) {
    if (place == 1) return players == 4 ? 3 * stake : players >= 2 && players <= 3 ? 2 * stake : stake;
    if (place == 2 && players >= 3) return stake;
    return 0;
}

class WholeMatch : public testing::TestWithParam<WholeMatchCase> {};

// Faults targeted: a board that drifts on one device (a remote move replayed differently, a capture
// or joint resolved differently, a bot choosing differently), a turn that moves differently, a
// finish recorded in another order, and the stake or prize written wrongly.
TEST_P(WholeMatch, EveryDeviceSeesTheSameMatchToTheEnd) {
    const WholeMatchCase& c = GetParam();
    MatchOptions o;
    o.humans = c.humans;
    o.bots = c.bots;
    o.mode = c.mode;
    o.type = c.type;
    o.stake = 200;
    o.seed = c.seed;
    MatchCluster m(o);
    const int players = static_cast<int>(c.humans.size()) + c.bots;

    // The home lock: in Quick and Master no pawn enters its home column before its player captured.
    std::string lockBroken;
    auto checkLock = [&] {
        if (c.mode == MyGameMode::Classic || !lockBroken.empty()) return;
        for (platform::Device* d : m.devices)
            for (const auto& p : GameManager::of(*d).playerObjects)
                for (auto* o : p->pawns)
                    if (auto* pawn = o ? o->get<LudoPawnController>() : nullptr; pawn && pawn->currentPosition > 50 && !p->canEnterHome)
                        lockBroken = d->name() + ": pawn " + o->name() + " at " + std::to_string(pawn->currentPosition);
    };

    // The start: everyone agrees on the players and on who throws first.
    m.runSeconds(1);
    platform::Device& first = *m.devices.front();
    std::vector<std::string> ids;
    for (const auto& p : MatchCluster::gui(first).playerObjects) ids.push_back(p->id);
    ASSERT_EQ(static_cast<int>(ids.size()), players);
    for (platform::Device* d : m.devices) {
        std::vector<std::string> mine;
        for (const auto& p : MatchCluster::gui(*d).playerObjects) mine.push_back(p->id);
        EXPECT_EQ(mine, ids) << d->name();
        EXPECT_EQ(MatchCluster::gui(*d).currentPlayerIndex, MatchCluster::gui(first).currentPlayerIndex) << d->name();
        EXPECT_TRUE(MatchCluster::gui(*d).AllPlayersReady) << d->name();
        EXPECT_EQ(intOf(backendRecord(m, *d), "Coins"), 5000 - 200) << d->name() << ": stake charged at the start";
    }

    bool finished = false;
    for (int chunk = 0; chunk < 400 && !finished; ++chunk) {
        finished = m.play(10);
        checkLock();
        ASSERT_EQ(m.watcher.firstMismatch(), "");
    }
    ASSERT_TRUE(finished) << "the match did not end";
    EXPECT_EQ(lockBroken, "");
    EXPECT_GT(m.watcher.movesCompared(), 20);

    // The finish: one order everywhere, each player ranked once, each device paid for its own place.
    std::vector<std::string> order;
    for (const auto& p : MatchCluster::gui(first).playersFinished) order.push_back(p->id);
    EXPECT_GE(order.size(), static_cast<std::size_t>(players - 1));
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j) EXPECT_NE(order[i], order[j]);
    const int bots = MatchCluster::board(first).botCounter;
    for (platform::Device* d : m.devices) {
        auto& g = MatchCluster::gui(*d);
        std::vector<std::string> mine;
        for (const auto& p : g.playersFinished) mine.push_back(p->id);
        EXPECT_EQ(mine, order) << d->name();
        EXPECT_EQ(MatchCluster::board(*d).botCounter, bots) << d->name() << ": bots read the script alike";
        int place = 0;
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (mine[i] == g.myId) place = static_cast<int>(i) + 1;
        ASSERT_GT(place, 0) << d->name() << " never finished";
        const auto record = backendRecord(m, *d);
        const int prize = prizeFor(place, players, 200);
        EXPECT_EQ(intOf(record, "Coins"), 5000 - 200 + prize) << d->name() << " place " << place;
        EXPECT_EQ(intOf(record, "TotalEarnings"), prize) << d->name() << " place " << place;
        EXPECT_EQ(intOf(record, "GamesPlayed"), 1) << d->name();
        const char* wins = c.type == MyGameType::TwoPlayer ? "TwoPlayerWins" : "FourPlayerWins";
        EXPECT_EQ(intOf(record, wins), place == 1 ? 1 : 0) << d->name();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeMatch,
    testing::Values(WholeMatchCase{"TwoDevicesTwoBotsMaster", {"A", "B"}, 2, MyGameMode::Master, MyGameType::FourPlayer, 3},
                    WholeMatchCase{"FourDevicesClassic", {"A", "B", "C", "D"}, 0, MyGameMode::Classic, MyGameType::FourPlayer, 5},
                    WholeMatchCase{"TwoDevicesQuick", {"A", "B"}, 0, MyGameMode::Quick, MyGameType::TwoPlayer, 7},
                    WholeMatchCase{"ThreeDevicesOneBotMaster", {"A", "B", "C"}, 1, MyGameMode::Master, MyGameType::FourPlayer, 11}),
    [](const testing::TestParamInfo<WholeMatchCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace match_multi
