// A node killed with SIGKILL in the middle of its matches: its rooms leave the lists within the
// time to live, the matches of the other nodes play on, and its players hear that the connection is
// lost and sign in again through another node (the same account: the records are shared).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "tests/cluster_net/namespaced_cluster.h"
#include "tests/net/net_fixture.h"

using namespace std::chrono_literals;
using nettest::NetWorld;

namespace clusternet {
namespace {

const platform::RoomProperties kTwo{{"m", std::string("Classic-TwoPlayer-100")}};
const platform::RoomProperties kFour{{"m", std::string("Classic-FourPlayer-500")}};

TEST_F(NamespacedCluster, AKilledNodesRoomsLeaveTheListsItsPlayersSignInElsewhereAndTheRestPlayOn) {
    const std::string run = std::to_string(::getpid());
    platform::RoomOptions two;
    two.maxPlayers = 2;
    two.customProperties = kTwo;
    platform::RoomOptions four = two;
    four.maxPlayers = 4;
    four.customProperties = kFour;

    // A full match on node 1 (one player sent there from node 2).
    auto& p = device("P", 0);
    auto& q = device("Q", 1);
    ASSERT_NE(online(p, "p" + run), "");
    ASSERT_NE(online(q, "q" + run), "");
    nettest::RoomRecorder rp, rq;
    NetWorld::rooms(p).addListener(&rp);
    NetWorld::rooms(q).addListener(&rq);
    NetWorld::rooms(p).createRoom("", two);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(p).inRoom(); }));
    ASSERT_TRUE(until([&] { return openFor("Classic-TwoPlayer-100", NetWorld::rooms(p).currentRoom()->name); }));
    NetWorld::rooms(q).joinRandomRoom(kTwo);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(q).inRoom(); })) << logOf(1);

    // A match under way on node 3 with two free seats (listed), one of its players sent there from node 1.
    auto& r = device("R", 2);
    auto& s = device("S", 0);
    const std::string idr = online(r, "r" + run);
    const std::string ids = online(s, "s" + run);
    ASSERT_NE(idr, "");
    ASSERT_NE(ids, "");
    nettest::RoomRecorder rr, rs;
    NetWorld::rooms(r).addListener(&rr);
    NetWorld::rooms(s).addListener(&rs);
    NetWorld::rooms(r).createRoom("", four);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(r).inRoom(); }));
    ASSERT_TRUE(until([&] { return openFor("Classic-FourPlayer-500", NetWorld::rooms(r).currentRoom()->name); }));
    NetWorld::rooms(s).joinRandomRoom(kFour);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(s).inRoom(); })) << logOf(0);
    NetWorld::rooms(r).raiseEvent(50, std::string("roll"));
    ASSERT_TRUE(until([&] { return !rs.events.empty(); }));
    const std::string deadRoom = NetWorld::rooms(r).currentRoom()->name;
    ASSERT_TRUE(openFor("Classic-FourPlayer-500", deadRoom));
    // The players of node 3 give a lost server up after 3 s (the game waits longer for a server
    // that may come back).
    NetWorld::link(r).setResumeWindow(3);
    NetWorld::link(s).setResumeWindow(3);

    killNode(2, SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    // Node 3 counts as dead once its liveness key expires: within the time to live.
    const std::string nodeKey = prefix_ + "node:" + address(2);
    ASSERT_TRUE(until([&] { return redis("EXISTS " + nodeKey).find('0') == 0; }, kTtlSeconds + 3));
    const double goneAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_LE(goneAfter, kTtlSeconds + 0.5);
    std::printf("a killed node counted dead after %.2f s (time to live %d s)\n", goneAfter, kTtlSeconds);
    // Nobody is sent to its room any more, and the room leaves the open list.
    auto& t = device("T", 1);
    ASSERT_NE(online(t, "t" + run), "");
    Refusals ft;
    NetWorld::rooms(t).addListener(&ft);
    NetWorld::rooms(t).joinRandomRoom(kFour);
    ASSERT_TRUE(until([&] { return !ft.random.empty() || NetWorld::rooms(t).inRoom(); }));
    EXPECT_FALSE(NetWorld::rooms(t).inRoom()) << "sent to a dead node's room";
    EXPECT_FALSE(openFor("Classic-FourPlayer-500", deadRoom));

    // The match on node 1 plays on, both ways.
    NetWorld::rooms(p).raiseEvent(50, std::string("still here"));
    NetWorld::rooms(q).raiseEvent(50, std::string("me too"));
    ASSERT_TRUE(until([&] { return !rq.events.empty() && !rp.events.empty(); }));

    // Node 3's players lose their connection (the game's connection-lost path) ...
    ASSERT_TRUE(until(
        [&] {
            return NetWorld::rooms(r).state() == platform::RoomClientState::Disconnected &&
                   NetWorld::rooms(s).state() == platform::RoomClientState::Disconnected;
        },
        8));
    EXPECT_FALSE(NetWorld::rooms(r).inRoom());
    // ... and sign in again through another node, as the same accounts, and play there.
    auto& r2 = device("R again", 1);
    auto& s2 = device("S again", 0);
    EXPECT_EQ(online(r2, "r" + run), idr);
    EXPECT_EQ(online(s2, "s" + run), ids);
    nettest::RoomRecorder rr2, rs2;
    NetWorld::rooms(r2).addListener(&rr2);
    NetWorld::rooms(s2).addListener(&rs2);
    NetWorld::rooms(r2).createRoom("", four);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(r2).inRoom(); }));
    ASSERT_TRUE(until([&] { return openFor("Classic-FourPlayer-500", NetWorld::rooms(r2).currentRoom()->name); }));
    NetWorld::rooms(s2).joinRandomRoom(kFour);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(s2).inRoom(); })) << logOf(0);
    EXPECT_EQ(NetWorld::rooms(s2).currentRoom()->name, NetWorld::rooms(r2).currentRoom()->name);
    NetWorld::rooms(s2).raiseEvent(50, std::string("back"));
    ASSERT_TRUE(until([&] { return !rr2.events.empty(); }));
}

}  // namespace
}  // namespace clusternet
