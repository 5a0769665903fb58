// Random two-, three- and four-seat matches across devices (humans and bots, every mode, leavers,
// idle turns): every device seats the players alike, shows the same board after every move, and
// shows one turn cue, beside the player on turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

struct SeatingCase {
    std::string name;
    std::vector<std::string> humans;
    int bots;
    MyGameMode mode;
    MyGameType type;
    bool diagonal;
    uint64_t seed;
    int leaver = -1;  // device (by position in `humans`) whose player leaves mid-match
    int idle = -1;    // device whose player lets its first turns time out
    int idleTurns = 0;
};

void PrintTo(const SeatingCase& c, std::ostream* os) { *os << c.name; }

int ringDistance(int from, int to) { return ((to - from) % 4 + 4) % 4; }

float distance(const platform::SceneObject& a, const platform::SceneObject& b) {
    const platform::Vec3 p = a.position(), q = b.position();
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The cue a device shows now: "" for none, the first fault found otherwise.
std::string checkCue(platform::Device& d) {
    GameGUIController& g = MatchCluster::gui(d);
    if (!g.AllPlayersReady || g.FinishWindowActive || g.playerObjects.empty()) return "";
    std::vector<platform::SceneObject*> shown;
    for (int s = 0; s < 4; ++s)
        if (platform::SceneObject* t = g.indicatorOfSeat(s); t && t->activeInHierarchy()) shown.push_back(t);
    platform::SceneObject* arrow = nullptr;
    if (!g.PlayersDices.empty() && g.PlayersDices[0])
        if (auto* die = g.PlayersDices[0]->get<GameDiceController>())
            arrow = die->arrowObject && die->arrowObject->activeInHierarchy() ? die->arrowObject : nullptr;
    if (arrow) shown.push_back(arrow);
    if (shown.empty()) return "";
    const int current = g.currentPlayerIndex;
    const std::string who = d.name() + ", player " + std::to_string(current) + " on turn: ";
    if (shown.size() > 1) return who + std::to_string(shown.size()) + " cues at once";
    if (g.playerObjects[current]->id == g.myId)
        return arrow ? "" : who + "its own turn shows " + shown[0]->name() + " instead of its die's arrow";
    if (arrow) return who + "the local die's arrow shows on another player's turn";
    if (shown[0] != g.indicatorOfSeat(g.seatOf(current))) return who + shown[0]->name() + " is not beside its seat";
    // Beside the player on turn: no other avatar panel is nearer the cue.
    const platform::SceneObject* panel = g.playerObjects[current]->AvatarObject;
    if (!panel) return who + "no avatar panel";
    for (const platform::SceneObject* other : g.Players)
        if (other && other != panel && distance(*shown[0], *other) < distance(*shown[0], *panel))
            return who + shown[0]->name() + " sits nearer " + other->name() + " than " + panel->name();
    return "";
}

class Seating : public testing::TestWithParam<SeatingCase> {};

// Faults targeted: devices that seat a pair of players a different number of squares apart (a
// landing that captures on one device only), a cue at another seat than the player on turn, two
// cues at once, and a departure or a timed-out turn handled differently on some device.
TEST_P(Seating, EveryDeviceSeatsPlaysAndCuesAlike) {
    const SeatingCase& c = GetParam();
    MatchOptions o;
    o.humans = c.humans;
    o.bots = c.bots;
    o.mode = c.mode;
    o.type = c.type;
    o.stake = 100;
    o.seed = c.seed;
    o.secondPlayerOnDiagonal = c.diagonal;
    MatchCluster m(o);
    const int players = static_cast<int>(c.humans.size()) + c.bots;
    m.runSeconds(0.5);

    // Seats: the local player at seat 0, and each pair the same number of seats apart everywhere.
    platform::Device& first = *m.devices.front();
    for (platform::Device* d : m.devices) {
        GameGUIController& g = MatchCluster::gui(*d);
        ASSERT_EQ(static_cast<int>(g.playerObjects.size()), players) << d->name();
        EXPECT_EQ(g.seatOf(g.myIndex), 0) << d->name();
        for (int a = 0; a < players; ++a) {
            EXPECT_EQ(g.playerObjects[a]->pawns[0]->name().substr(0, 5), "Pawn" + std::to_string(g.seatOf(a)))
                << d->name() << ": player " << a << " moves the pawns of its seat";
            for (int b = 0; b < players; ++b)
                EXPECT_EQ(ringDistance(g.seatOf(a), g.seatOf(b)),
                          ringDistance(MatchCluster::gui(first).seatOf(a), MatchCluster::gui(first).seatOf(b)))
                    << d->name() << ": players " << a << " and " << b;
        }
    }

    platform::Device* leaver = c.leaver >= 0 ? m.devices[c.leaver] : nullptr;
    platform::Device* idler = c.idle >= 0 ? m.devices[c.idle] : nullptr;
    if (idler) m.players[c.idle].idle = true;
    std::string cueFault;
    bool finished = false;
    for (int chunk = 0; chunk < 6000 && !finished; ++chunk) {
        finished = m.play(0.5);
        for (platform::Device* d : m.devices)
            if (cueFault.empty()) cueFault = checkCue(*d);
        ASSERT_EQ(m.watcher.firstMismatch(), "") << m.traceTails(80);
        if (idler && m.countTraced(idler->name(), "log: Timer call finish turn") >= c.idleTurns) {
            for (auto& p : m.players)
                if (p.device == idler) p.idle = false;
            idler = nullptr;
        }
        if (leaver && m.watcher.movesCompared() >= 25) {
            m.leave(*leaver);
            leaver = nullptr;
        }
    }
    ASSERT_TRUE(finished) << "the match did not end\n" << m.traceTails(40);
    EXPECT_EQ(cueFault, "");
    EXPECT_EQ(leaver, nullptr) << "the match ended before the departure";
    EXPECT_EQ(idler, nullptr) << "the idle turns never ran out";
    if (c.idle >= 0) {
        EXPECT_GE(m.countTraced(c.humans[c.idle], "log: Timer call finish turn"), c.idleTurns);
    }
    EXPECT_GT(m.countTraced(first.name(), "sound: killedPawnSound"), 0) << "no capture in the match";
    EXPECT_GT(m.watcher.movesCompared(), 20);
    std::vector<std::string> order;
    for (const auto& p : MatchCluster::gui(first).playersFinished) order.push_back(p->id);
    for (platform::Device* d : m.devices) {
        std::vector<std::string> mine;
        for (const auto& p : MatchCluster::gui(*d).playersFinished) mine.push_back(p->id);
        EXPECT_EQ(mine, order) << d->name();
    }
}

using M = MyGameMode;
using T = MyGameType;
INSTANTIATE_TEST_SUITE_P(
    RandomMatches, Seating,
    testing::Values(
        SeatingCase{"ThreeHumansPrivateClassic", {"A", "B", "C"}, 0, M::Classic, T::Private, true, 21},
        SeatingCase{"ThreeHumansPrivateQuickIdle", {"A", "B", "C"}, 0, M::Quick, T::Private, true, 22, -1, 1, 2},
        SeatingCase{"ThreeHumansPrivateMasterLeaver", {"A", "B", "C"}, 0, M::Master, T::Private, true, 23, 2},
        SeatingCase{"ThreeHumansClassicSeed2", {"A", "B", "C"}, 0, M::Classic, T::FourPlayer, true, 24},
        SeatingCase{"TwoHumansOneBotClassic", {"A", "B"}, 1, M::Classic, T::FourPlayer, true, 25},
        SeatingCase{"TwoHumansOneBotQuickLeaver", {"A", "B"}, 1, M::Quick, T::FourPlayer, true, 26, 1},
        SeatingCase{"TwoHumansOneBotMasterIdle", {"A", "B"}, 1, M::Master, T::FourPlayer, true, 27, -1, 0, 1},
        SeatingCase{"TwoHumansBesideClassic", {"A", "B"}, 0, M::Classic, T::TwoPlayer, false, 31},
        SeatingCase{"TwoHumansBesideMasterIdle", {"A", "B"}, 0, M::Master, T::TwoPlayer, false, 32, -1, 1, 2},
        SeatingCase{"TwoHumansBesideQuick", {"A", "B"}, 0, M::Quick, T::TwoPlayer, false, 33},
        SeatingCase{"TwoHumansAcrossQuick", {"A", "B"}, 0, M::Quick, T::TwoPlayer, true, 34},
        SeatingCase{"TwoHumansTwoBotsClassic", {"A", "B"}, 2, M::Classic, T::FourPlayer, true, 41},
        SeatingCase{"FourHumansQuickIdle", {"A", "B", "C", "D"}, 0, M::Quick, T::FourPlayer, true, 42, -1, 3, 1}),
    [](const testing::TestParamInfo<SeatingCase>& i) { return i.param.name; });

// A sweep as the fault was found: three seats mostly, two beside each other now and then, the mode,
// the humans, a leaver and an idle player drawn from the seed.
std::vector<SeatingCase> sweep() {
    std::vector<SeatingCase> out;
    for (uint64_t seed = 101; seed <= 112; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const bool twoSeats = seed % 4 == 0;
        const int humans = twoSeats ? 2 : 2 + static_cast<int>(rng() % 2);
        SeatingCase c;
        c.name = "Seed" + std::to_string(seed);
        for (int h = 0; h < humans; ++h) c.humans.push_back(std::string(1, static_cast<char>('A' + h)));
        c.bots = (twoSeats ? 2 : 3) - humans;
        c.mode = static_cast<MyGameMode>(rng() % 3);
        c.type = twoSeats ? T::TwoPlayer : humans == 3 && rng() % 2 ? T::Private : T::FourPlayer;
        c.diagonal = !twoSeats;
        c.seed = seed;
        if (!twoSeats && rng() % 3 == 0) c.leaver = humans - 1;
        if (rng() % 3 == 0) c.idle = 0, c.idleTurns = 1;
        out.push_back(c);
    }
    return out;
}
INSTANTIATE_TEST_SUITE_P(Sweep, Seating, testing::ValuesIn(sweep()),
                         [](const testing::TestParamInfo<SeatingCase>& i) { return i.param.name; });

}  // namespace
}  // namespace match_multi
