// Two nodes race for the last seat of a room on a third node, through the servers, many times over
// (LUDO_RACE_TRIES, 10 000 by default, in groups that race at once): every time exactly one of the
// two is sent to the room and gets in, the other hears there is no match, and no room ever holds
// more players than its seats.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/cluster_net/namespaced_cluster.h"
#include "tests/cluster_net/wire_player.h"

namespace clusternet {
namespace {

struct RaceTally {
    std::atomic<int> races{0}, seatNotBackYet{0};
    std::atomic<int> wins[2] = {0, 0};  // by the node of the winner
    std::mutex mutex;
    std::vector<std::string> faults;
    // Microseconds: from the two requests to the winner's redirect (a seat claimed in Redis through
    // its node), and from the redirect to being in the room at the other node.
    std::vector<double> claimUs, redirectUs;
    void fault(const std::string& what) {
        std::lock_guard lock(mutex);
        if (faults.size() < 20) faults.push_back(what);
    }
};

// One room of four on node 3 with three players in it; one racer on node 1, one on node 2.
void raceGroup(const std::vector<std::string>& hosts, const std::string& run, int group, int tries, RaceTally& tally) {
    const std::string tag = run + "-" + std::to_string(group);
    const platform::RoomProperties key{{"m", std::string("Race-" + tag)}};
    WirePlayer holders[3], racers[2];
    for (int i = 0; i < 3; ++i) {
        if (!holders[i].signIn(hosts[2], kNodePort, "holder" + std::to_string(i) + "-" + tag))
            return tally.fault("holder: " + holders[i].error());
        platform::RoomOptions four;
        four.maxPlayers = 4;
        four.customProperties = key;
        if (i == 0)
            holders[i].sendCreate("", four);
        else
            holders[i].sendJoinRandom(key);
        const auto a = holders[i].answer();
        if (a.kind != WirePlayer::Answer::Joined) return tally.fault("holder did not get in: " + holders[i].error());
    }
    const std::string racerId[2] = {"x-" + tag, "y-" + tag};
    for (int i = 0; i < 2; ++i)
        if (!racers[i].signIn(hosts[static_cast<std::size_t>(i)], kNodePort, racerId[i]))
            return tally.fault("racer: " + racers[i].error());
    using Clock = std::chrono::steady_clock;
    const auto us = [](Clock::time_point from) {
        return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
    };
    std::vector<double> claimUs, redirectUs;
    auto serviced = Clock::now();
    for (int t = 0; t < tries;) {
        // Both at once: the two requests leave within microseconds of each other.
        const auto asked = Clock::now();
        racers[0].sendJoinRandom(key);
        racers[1].sendJoinRandom(key);
        WirePlayer::Answer answers[2];
        double answeredUs[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            answers[i] = racers[i].answer();
            answeredUs[i] = us(asked);
        }
        int sent = 0, winner = -1;
        for (int i = 0; i < 2; ++i) {
            if (answers[i].kind == WirePlayer::Answer::Redirected) {
                ++sent;
                winner = i;
            } else if (answers[i].kind != WirePlayer::Answer::Failed ||
                       answers[i].code != platform::ServiceErrorCode::NoMatchFound) {
                return tally.fault("a racer got neither the seat nor no-match: " + racers[i].error());
            }
        }
        if (sent == 2) tally.fault("the last seat was handed out twice");
        // The holders answer the node's pings (a silent connection is dropped).
        if (Clock::now() - serviced > std::chrono::milliseconds(200)) {
            for (auto& h : holders) h.service();
            serviced = Clock::now();
        }
        if (sent == 0) {
            // The last winner's leaving has not reached the directory yet: not a race.
            ++tally.seatNotBackYet;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        ++t;
        ++tally.races;
        ++tally.wins[winner];
        WirePlayer& w = racers[winner];
        const auto redirected = Clock::now();
        if (!w.follow(answers[winner].redirect)) return tally.fault("redirect not taken up: " + w.error());
        const auto in = w.answer();
        // (The first racer's answer is read first: the second's time is an upper bound.)
        claimUs.push_back(answeredUs[winner]);
        redirectUs.push_back(us(redirected));
        if (in.kind != WirePlayer::Answer::Joined)
            return tally.fault("sent to the room but not let in (" + std::string(platform::serviceErrorName(in.code)) +
                               ")");
        if (in.players > 4) tally.fault("a room of four holds " + std::to_string(in.players));
        w.sendLeaveRoom();
        if (w.answer().kind != WirePlayer::Answer::Joined) return tally.fault("could not leave: " + w.error());
        // Home again: a new session on its own node, as the same account.
        w.leave();
        if (!w.signIn(hosts[static_cast<std::size_t>(winner)], kNodePort, racerId[winner]))
            return tally.fault("back home: " + w.error());
    }
    {
        std::lock_guard lock(tally.mutex);
        tally.claimUs.insert(tally.claimUs.end(), claimUs.begin(), claimUs.end());
        tally.redirectUs.insert(tally.redirectUs.end(), redirectUs.begin(), redirectUs.end());
    }
    for (auto& h : holders) {
        h.service();
        if (h.mostPlayersSeen() > 4) tally.fault("a holder saw " + std::to_string(h.mostPlayersSeen()) + " players");
    }
}

TEST_F(NamespacedCluster, TwoNodesRaceForTheLastSeatAndOnlyOneGetsItEveryTime) {
    const char* asked = std::getenv("LUDO_RACE_TRIES");
    const int tries = asked ? std::atoi(asked) : 10000;
    constexpr int kGroups = 25;
    std::vector<std::string> hosts;
    for (const auto& n : nodes_) hosts.push_back(n.host);
    const std::string run = std::to_string(::getpid());
    RaceTally tally;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> groups;
    for (int g = 0; g < kGroups; ++g)
        groups.emplace_back([&, g] { raceGroup(hosts, run, g, tries / kGroups + (g < tries % kGroups), tally); });
    for (auto& g : groups) g.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d races for the last seat in %.1f s: node 1 won %d, node 2 %d (%d times the seat was not back yet)\n",
                tally.races.load(), seconds, tally.wins[0].load(), tally.wins[1].load(), tally.seatNotBackYet.load());
    const auto percentile = [](std::vector<double> v, double q) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))] / 1000.0;
    };
    std::printf(
        "matchmaking through a node with Redis in the path: p50 %.2f ms, p99 %.2f ms; redirect to the room's "
        "node and in: p50 %.2f ms, p99 %.2f ms (%d groups racing at once)\n",
        percentile(tally.claimUs, 0.5), percentile(tally.claimUs, 0.99), percentile(tally.redirectUs, 0.5),
        percentile(tally.redirectUs, 0.99), kGroups);
    for (const auto& f : tally.faults) ADD_FAILURE() << f;
    EXPECT_EQ(tally.races.load(), tries) << logOf(0) << logOf(2);
    // Both nodes really compete: each wins a share.
    if (tries >= 200) {
        EXPECT_GT(tally.wins[0].load(), tries / 20);
        EXPECT_GT(tally.wins[1].load(), tries / 20);
    }
}

}  // namespace
}  // namespace clusternet
