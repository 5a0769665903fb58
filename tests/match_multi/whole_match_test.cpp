// Whole online matches across devices, played to the end by random players and bots: the same board
// on every device after every move, the same players, bots, finishing order, and the record writes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/board_rules.h"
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

void PrintTo(const WholeMatchCase& c, std::ostream* os) { *os << c.name; }

// Follows one device's boards from move to move: no pawn passes a joint (a blockade), and counts
// the boards where a joint stood within a throw ahead of another player's pawn.
struct BlockadeWatch {
    std::map<const online::PawnState*, std::pair<int, bool>> before;  // position, in a joint
    std::set<const online::SquareState*> jointsBefore;
    int stood = 0;
    std::string broken;

    void see(platform::Device& d) {
        std::vector<const online::PawnState*> pawns;
        for (const auto& p : GameManager::of(d).playerObjects)
            for (platform::SceneObject* o : p->pawns) pawns.push_back(o->get<LudoPawnController>());
        for (const auto* p : pawns) {
            auto it = before.find(p);
            if (it == before.end() || it->second.first < 0 || p->currentPosition <= it->second.first) continue;
            // Squares passed on the way; a joint may still land on another player's joint.
            const int last = it->second.second ? p->currentPosition - 1 : p->currentPosition;
            for (int i = it->second.first + 1; i <= last; ++i)
                if (jointsBefore.count(p->path[i]) && broken.empty())
                    broken = "pawn " + std::to_string(p->playerIndex) + "." + std::to_string(p->index) +
                             " passed a blockade at " + std::to_string(i);
        }
        before.clear();
        jointsBefore.clear();
        for (const auto* p : pawns) {
            before[p] = {p->currentPosition, p->inJoint()};
            if (p->inJoint() && p->square()) jointsBefore.insert(p->square());
        }
        for (const auto* p : pawns)
            for (int i = 1; i <= 6 && p->currentPosition >= 0 && p->currentPosition + i < p->len(); ++i)
                if (const auto* sq = p->path[p->currentPosition + i];
                    jointsBefore.count(sq) && sq->pawns.front()->playerIndex != p->playerIndex) {
                    ++stood;
                    return;
                }
    }
};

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
    o.stake = 500;
    o.serviceDice = true;  // the service referees the match, and so settles its coins
    o.seed = c.seed;
    MatchCluster m(o);
    const int players = static_cast<int>(c.humans.size()) + c.bots;

    // The home lock: in Quick and Master no pawn enters its home column before its player captured.
    std::string lockBroken;
    auto checkLock = [&] {
        if (c.mode == MyGameMode::Classic || !lockBroken.empty()) return;
        for (platform::Device* d : m.devices)
            for (const auto& p : GameManager::of(*d).playerObjects)
                for (platform::SceneObject* o : p->pawns)
                    if (auto* pawn = o ? o->get<LudoPawnController>() : nullptr;
                        pawn && pawn->currentPosition > 50 && !p->canEnterHome)
                        lockBroken = d->name() + ": pawn " + o->name() + " at " + std::to_string(pawn->currentPosition);
    };

    BlockadeWatch blockades;
    m.watcher.onNewBoard = [&](platform::Device& d) {
        if (&d == m.devices.front()) blockades.see(d);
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
        EXPECT_EQ(intOf(backendRecord(m, *d), "Coins"), 5000 - 500) << d->name() << ": stake charged at the start";
        for (const auto& p : GameManager::of(*d).playerObjects)
            EXPECT_EQ(p->homeLockObjects->activeSelf(), c.mode != MyGameMode::Classic)
                << d->name() << ": home lock of " << p->id;
    }

    bool finished = false;
    for (int chunk = 0; chunk < 400 && !finished; ++chunk) {
        finished = m.play(10);
        checkLock();
        ASSERT_EQ(m.watcher.firstMismatch(), "") << m.traceTails(150);
    }
    ASSERT_TRUE(finished) << "the match did not end";
    EXPECT_EQ(lockBroken, "");
    // The match exercised what can set the boards apart: captures everywhere, joints in Master.
    EXPECT_GT(m.countTraced(first.name(), "sound: killedPawnSound"), 0) << "no capture in the match";
    if (c.mode == MyGameMode::Master) {
        EXPECT_GT(m.countTraced(first.name(), "log: Joint"), 0) << "no joint in the match";
        EXPECT_GT(blockades.stood, 0) << "no joint ever stood in an opponent's way";
    }
    EXPECT_EQ(blockades.broken, "");
    EXPECT_GT(m.watcher.movesCompared(), 20);

    // The finish: one order everywhere, each player ranked once, each device paid for its own place.
    std::vector<std::string> order;
    for (const auto& p : MatchCluster::gui(first).playersFinished) order.push_back(p->id);
    EXPECT_GE(order.size(), static_cast<std::size_t>(players - 1));
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j) EXPECT_NE(order[i], order[j]);
    const int bots = MatchCluster::board(first).botCounter;
    // Captures unlocked the same players' homes everywhere, and the lock pictures say so.
    for (platform::Device* d : m.devices)
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const PlayerObject& p = *GameManager::of(*d).playerObjects[i];
            EXPECT_EQ(p.canEnterHome, GameManager::of(first).playerObjects[i]->canEnterHome)
                << d->name() << " " << p.id;
            if (c.mode != MyGameMode::Classic) {
                EXPECT_EQ(p.homeLockObjects->activeSelf(), !p.canEnterHome) << d->name() << " " << p.id;
            }
        }
    for (platform::Device* d : m.devices) {
        auto& g = MatchCluster::gui(*d);
        std::vector<std::string> mine;
        for (const auto& p : g.playersFinished) mine.push_back(p->id);
        EXPECT_EQ(mine, order) << d->name() << "\n" << m.traceTails(150);
        EXPECT_EQ(MatchCluster::board(*d).botCounter, bots) << d->name() << ": bots read the script alike";
        int place = 0;
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (mine[i] == g.myId) place = static_cast<int>(i) + 1;
        ASSERT_GT(place, 0) << d->name() << " never finished";
        const auto record = backendRecord(m, *d);
        const int prize = prizeFor(place, players, 500);
        EXPECT_EQ(intOf(record, "Coins"), 5000 - 500 + prize) << d->name() << " place " << place;
        EXPECT_EQ(intOf(record, "TotalEarnings"), prize) << d->name() << " place " << place;
        EXPECT_EQ(intOf(record, "GamesPlayed"), 1) << d->name();
        const char* wins = c.type == MyGameType::TwoPlayer ? "TwoPlayerWins" : "FourPlayerWins";
        EXPECT_EQ(intOf(record, wins), place == 1 ? 1 : 0) << d->name();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WholeMatch,
    testing::Values(
        WholeMatchCase{"TwoDevicesTwoBotsMaster", {"A", "B"}, 2, MyGameMode::Master, MyGameType::FourPlayer, 3},
        WholeMatchCase{"FourDevicesClassic", {"A", "B", "C", "D"}, 0, MyGameMode::Classic, MyGameType::FourPlayer, 5},
        WholeMatchCase{"TwoDevicesQuick", {"A", "B"}, 0, MyGameMode::Quick, MyGameType::TwoPlayer, 7},
        WholeMatchCase{"ThreeDevicesOneBotMaster", {"A", "B", "C"}, 1, MyGameMode::Master, MyGameType::FourPlayer, 11}),
    [](const testing::TestParamInfo<WholeMatchCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace match_multi
