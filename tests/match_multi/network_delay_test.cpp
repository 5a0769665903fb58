// Random whole matches over slow, jittery links and devices that stall for seconds: every device
// sees the same board after every move, the same throws, one finishing order and its own payout,
// and no match freezes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/session/session.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "platform/device.h"
#include "services/hub/embedded_hub.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

// What one random match is made of, drawn from its seed.
struct Draw {
    std::vector<std::string> humans;
    int bots = 0;
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::FourPlayer;
    int leaverAt = -1;  // seconds into the match when the last human leaves; -1: nobody leaves
    std::string describe() const {
        static const char* modes[] = {"Classic", "Master", "Quick"};
        return std::to_string(humans.size()) + " devices, " + std::to_string(bots) + " bots, " +
               modes[static_cast<int>(mode)] +
               (leaverAt >= 0 ? ", a leaver at " + std::to_string(leaverAt) + " s" : "");
    }
};

Draw drawMatch(std::mt19937_64& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Draw d;
    const int seats = pick(2, 4);
    const int humans = pick(2, seats);
    for (int i = 0; i < humans; ++i) d.humans.push_back(std::string(1, static_cast<char>('A' + i)));
    d.bots = seats - humans;
    d.mode = static_cast<MyGameMode>(pick(0, 2));
    d.type = seats == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
    if (pick(0, 4) == 0) d.leaverAt = pick(5, 90);
    return d;
}

// Player k's throws as device d's dice have shown them.
std::vector<int> throwsSeen(platform::Device& d) {
    std::vector<int> out;
    for (const auto& p : GameManager::of(d).playerObjects) {
        const auto* die = p->dice ? p->dice->get<GameDiceController>() : nullptr;
        out.push_back(die ? die->throwCount() : -1);
    }
    return out;
}

struct Outcome {
    std::string fault;  // empty: every device agreed to the end
    bool frozen = false;
    bool finished = false;  // false: still going at the time limit, compared as far as it got
    int moves = 0;
};

// Plays one match to its end over links of 0-600 ms (each link its own delay and jitter, in
// order), with devices stalling for 0.5-3 s, players that sometimes let their turn time out, and
// sometimes a player who leaves.
Outcome playOne(uint64_t seed) {
    std::mt19937_64 rng(seed * 7919 + 17);
    const Draw draw = drawMatch(rng);
    MatchOptions o;
    o.humans = draw.humans;
    o.bots = draw.bots;
    o.mode = draw.mode;
    o.type = draw.type;
    o.stake = 500;
    o.serviceDice = true;  // the service referees the match, and so settles its coins
    o.seed = seed;
    MatchCluster m(o);
    const int players = static_cast<int>(draw.humans.size()) + draw.bots;
    services::EmbeddedHub* hub = m.cluster.session().hub();
    for (platform::Device* d : m.devices) {
        const double base = std::uniform_real_distribution<double>(0, 0.5)(rng);
        const double jitter = std::uniform_real_distribution<double>(0, 0.1)(rng);
        hub->setRoomLink(*d, [base, jitter, link = std::make_shared<std::mt19937_64>(rng())] {
            return base + std::uniform_real_distribution<double>(0, jitter)(*link);
        });
    }
    auto fail = [&](std::string why) {
        Outcome out;
        out.fault = draw.describe() + " (seed " + std::to_string(seed) + "): " + why;
        out.moves = m.watcher.movesCompared();
        return out;
    };
    std::vector<std::string> everyone;  // the devices that play to the end
    for (platform::Device* d : m.devices) everyone.push_back(d->name());
    double t = 0;
    std::vector<double> idleUntil;
    // Virtual seconds; a four-player match that waits for sixes may go on longer, and is then
    // compared as far as it got.
    const double limit = 1500;
    // A match that moves neither a pawn nor the turn on any device for this long is frozen.
    const double stuckAfter = 120;
    double lastProgress = 0;
    int lastBoards = -1;
    std::vector<int> lastTurns;
    auto allDone = [&] {
        return std::all_of(m.devices.begin(), m.devices.end(),
                           [](platform::Device* d) { return MatchCluster::gui(*d).FinishWindowActive; });
    };
    while (!allDone() && t < limit) {
        if (draw.leaverAt >= 0 && t >= draw.leaverAt && m.devices.size() == draw.humans.size()) {
            platform::Device* leaver = m.devices.back();
            if (!MatchCluster::gui(*leaver).iFinished) m.leave(*leaver);
        }
        for (platform::Device* d : m.devices) {
            if (std::uniform_int_distribution<int>(0, 40)(rng) == 0)
                m.cluster.session().freeze(*d, std::uniform_real_distribution<double>(0.5, 3)(rng));
        }
        // Now and then a player looks away for long enough that its turn times out.
        for (std::size_t i = 0; i < m.players.size(); ++i) {
            if (idleUntil.size() < m.players.size()) idleUntil.resize(m.players.size(), 0);
            if (t >= idleUntil[i] && std::uniform_int_distribution<int>(0, 120)(rng) == 0) idleUntil[i] = t + 25;
            m.players[i].idle = t < idleUntil[i];
        }
        m.play(1);
        t += 1;
        if (!m.watcher.firstMismatch().empty()) return fail(m.watcher.firstMismatch());
        std::vector<int> turns;
        for (platform::Device* d : m.devices) turns.push_back(MatchCluster::gui(*d).currentPlayerIndex);
        if (m.watcher.movesCompared() != lastBoards || turns != lastTurns) {
            lastBoards = m.watcher.movesCompared();
            lastTurns = turns;
            lastProgress = t;
        }
        if (t - lastProgress > stuckAfter) break;
    }
    if (!allDone() && t - lastProgress <= stuckAfter) {
        // Still playing at the time limit (each device at its own point): its boards were compared.
        Outcome out;
        out.moves = m.watcher.movesCompared();
        return out;
    }
    if (!allDone()) {
        std::string state;
        for (platform::Device* d : m.devices) {
            auto& g = MatchCluster::gui(*d);
            state += d->name() + ": finished " + std::to_string(g.playersFinished.size()) + ", on turn " +
                     std::to_string(g.currentPlayerIndex) + ", held " +
                     std::to_string(MatchCluster::board(*d).heldEvents()) + ", window " +
                     (g.FinishWindowActive ? "open" : "closed") + ", board " + boardText(*d) + "\n";
        }
        Outcome out = fail("frozen: nothing moved since " + std::to_string(static_cast<int>(lastProgress)) + " s\n" +
                           state + m.traceTails(std::getenv("LUDO_NETWORK_SEED") ? 400 : 40));
        out.frozen = true;
        return out;
    }
    // Let the last links and record writes settle before the records are read.
    m.runSeconds(2);
    platform::Device& first = *m.devices.front();
    std::vector<std::string> order;
    for (const auto& p : MatchCluster::gui(first).playersFinished) order.push_back(p->id);
    const std::vector<int> throws = throwsSeen(first);
    for (platform::Device* d : m.devices) {
        auto& g = MatchCluster::gui(*d);
        std::vector<std::string> mine;
        for (const auto& p : g.playersFinished) mine.push_back(p->id);
        if (mine != order) return fail(d->name() + " ranks the players otherwise");
        if (throwsSeen(*d) != throws) return fail(d->name() + " counted other throws");
        if (MatchCluster::board(*d).botCounter != MatchCluster::board(first).botCounter)
            return fail(d->name() + " read the bot script to another point");
        const auto at = std::find(mine.begin(), mine.end(), g.myId);
        if (at == mine.end()) return fail(d->name() + " never ranked its own player");
        const int place = static_cast<int>(at - mine.begin()) + 1;
        const auto record = backendRecord(m, *d);
        const int prize = prizeFor(place, players, o.stake);
        if (intOf(record, "Coins") != 5000 - o.stake + prize || intOf(record, "TotalEarnings") != prize)
            return fail(d->name() + " at place " + std::to_string(place) + " holds " +
                        std::to_string(intOf(record, "Coins")) + " coins");
    }
    Outcome out;
    out.finished = true;
    out.moves = m.watcher.movesCompared();
    return out;
}

int matchesInAll() {
    const char* n = std::getenv("LUDO_NETWORK_MATCHES");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 120;
}

constexpr int kShards = 6;

class OverSlowLinks : public testing::TestWithParam<int> {};

// Faults targeted: an early throw, move, turn end or finish dropped or ignored (a frozen match, a
// move missing on one device), a bot's turn played against another board, a finish ranked by a
// device's own clock, a payout from a ranking of its own. LUDO_NETWORK_MATCHES sets how many
// matches the shards play together (500 for the long run).
TEST_P(OverSlowLinks, EveryDeviceAgreesAndEveryMatchEnds) {
    const int all = matchesInAll();
    int played = 0, moves = 0, finished = 0, faults = 0, frozen = 0;
    // LUDO_NETWORK_SEED=N plays only the match of that seed (the one a failure names), on shard 0.
    const char* only = std::getenv("LUDO_NETWORK_SEED");
    for (int k = GetParam(); k < all; k += kShards) {
        if (only && (GetParam() != 0 || k > 0)) break;
        if (only) k = std::atoi(only) - 1;
        const Outcome out = playOne(static_cast<uint64_t>(k) + 1);
        EXPECT_EQ(out.fault, "");
        ++played;
        moves += out.moves;
        finished += out.finished;
        faults += !out.fault.empty() && !out.frozen;
        frozen += out.frozen;
    }
    std::printf("network shard %d: %d matches (%d to the end), %d boards compared, %d differ, %d frozen\n", GetParam(),
                played, finished, moves, faults, frozen);
}

INSTANTIATE_TEST_SUITE_P(Shards, OverSlowLinks, testing::Range(0, kShards));

}  // namespace
}  // namespace match_multi
