// Whole matches played over real sockets through a ludo-server give, move for move, the boards the
// same match gives on the embedded hub, and every device agrees on each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "online/match/game_gui_controller.h"
#include "platform/rooms.h"
#include "platform/services.h"
#include "services/net/net_link.h"
#include "services/net/net_services.h"
#include "tests/match_multi/match_cluster.h"
#include "tests/match_multi/server_process.h"

namespace match_multi {
namespace {

struct Played {
    std::vector<std::string> boards;  // device A's board after every move
    std::string mismatch;
    int compared = 0;
    bool finished = false;
};

Played playWhole(MatchOptions o) {
    MatchCluster m(o);
    Played p;
    platform::Device* first = m.devices.front();
    m.watcher.onNewBoard = [&](platform::Device& d) {
        if (&d == first) p.boards.push_back(boardText(d));
    };
    for (int chunk = 0; chunk < 400 && !p.finished; ++chunk) p.finished = m.play(10);
    p.mismatch = m.watcher.firstMismatch();
    p.compared = m.watcher.movesCompared();
    return p;
}

struct Case {
    const char* name;
    std::vector<std::string> humans;
    int bots;
    MyGameMode mode;
    MyGameType type;
    uint64_t seed;
};

class OverServer : public testing::TestWithParam<Case> {};

// Faults targeted: an event lost, repeated or reordered on the wire, a notice applied differently
// by the network clients, and delivery that changes what the devices decide.
TEST_P(OverServer, PlaysTheHubsMatchMoveForMove) {
    const Case& c = GetParam();
    MatchOptions o;
    o.humans = c.humans;
    o.bots = c.bots;
    o.mode = c.mode;
    o.type = c.type;
    o.seed = c.seed;
    const Played hub = playWhole(o);
    o.server = "local";
    const Played net = playWhole(o);
    ASSERT_TRUE(hub.finished);
    ASSERT_TRUE(net.finished) << "the match over the server did not end";
    EXPECT_EQ(net.mismatch, "");
    EXPECT_GT(net.compared, 20);
    ASSERT_EQ(net.boards.size(), hub.boards.size());
    for (std::size_t i = 0; i < hub.boards.size(); ++i) ASSERT_EQ(net.boards[i], hub.boards[i]) << "move " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Matches, OverServer,
    testing::Values(Case{"TwoDevicesTwoBotsMaster", {"A", "B"}, 2, MyGameMode::Master, MyGameType::FourPlayer, 3},
                    Case{
                        "FourDevicesClassic", {"A", "B", "C", "D"}, 0, MyGameMode::Classic, MyGameType::FourPlayer, 5}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Faults targeted: an event lost, repeated or reordered when a socket is cut and the session
// resumes, at any moment of a match; a resume that others see as the player leaving.
TEST(OverServerCuts, SocketsCutAtRandomMomentsOfAWholeMatchCostNothing) {
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    o.bots = 1;
    o.mode = MyGameMode::Classic;
    o.seed = 13;
    o.server = "local";
    MatchCluster m(o);
    std::mt19937 rng(99);
    int cuts = 0;
    auto allDone = [&] {
        return std::all_of(m.devices.begin(), m.devices.end(),
                           [](platform::Device* d) { return MatchCluster::gui(*d).FinishWindowActive; });
    };
    for (int frame = 0; frame < app::headless::framesFor(4000) && !allDone(); ++frame) {
        for (auto& p : m.players)
            if (!MatchCluster::gui(*p.device).FinishWindowActive) p.act();
        if (rng() % 40 == 0) {
            platform::Device& d = *m.devices[rng() % m.devices.size()];
            if (auto* link = services::net::linkOf(d); link && link->connected()) {
                link->cutForTest();
                ++cuts;
            }
        }
        m.step();
    }
    ASSERT_TRUE(allDone()) << m.traceTails(10);
    EXPECT_EQ(m.watcher.firstMismatch(), "");
    EXPECT_GT(m.watcher.movesCompared(), 20);
    EXPECT_GT(cuts, 50);
    int resumes = 0;
    for (platform::Device* d : m.devices) {
        resumes += services::net::linkOf(*d)->resumes();
        // Nobody saw anybody leave: every device's room still holds every human.
        const platform::RoomState* room = platform::onlineServices(*d).rooms->currentRoom();
        ASSERT_NE(room, nullptr) << d->name();
        EXPECT_EQ(room->playerCount(), 3) << d->name();
    }
    EXPECT_GE(resumes, cuts);
}

// The real program, in a process of its own: a whole match through it, then SIGTERM stops it
// cleanly (the clients are told, the exit status is 0). The server draws the dice, so the match
// differs from run to run: it is a Classic one, which every run of the dice brings to its end.
TEST(OverServerProcess, AWholeMatchThroughALudoServerProcess) {
    // The devices play a hundred times faster than people: the events a second one person needs
    // would drop theirs.
    ServerProcess server({"--event-rate", "0"});
    ASSERT_EQ(server.error(), "");
    {
        MatchOptions o;
        o.humans = {"A", "B"};
        o.bots = 0;
        o.type = MyGameType::TwoPlayer;
        o.mode = MyGameMode::Classic;
        o.seed = 7;
        o.server = server.address();
        // Signing in and seating wait for the server in real time; in the match only the die does.
        o.realSecondsPerFrame = 0.005;
        o.awaitDrawnThrows = true;
        MatchCluster m(o);
        m.setRealSecondsPerFrame(0);
        bool finished = false;
        for (int chunk = 0; chunk < 600 && !finished; ++chunk) finished = m.play(10);
        EXPECT_TRUE(finished) << m.traceTails(10);
        EXPECT_EQ(m.watcher.firstMismatch(), "");
        EXPECT_GT(m.watcher.movesCompared(), 20);
    }
    EXPECT_EQ(server.stop(), 0) << server.log();
}

}  // namespace
}  // namespace match_multi
