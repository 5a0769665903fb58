// The front door: clients are given one address, HAProxy's (TCP mode, in front of the three nodes).
// A player reaches a node through it; when that node dies, the player hears the connection is lost
// and signs in again through the same address, landing on a node that lives.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "tests/cluster_net/namespaced_cluster.h"
#include "tests/net/net_fixture.h"

using nettest::NetWorld;

namespace clusternet {
namespace {

TEST_F(NamespacedCluster, OneAddressInFrontReachesALiveNodeBeforeAndAfterItsNodeDies) {
    if (!have("haproxy")) GTEST_SKIP() << "haproxy is not installed (scripts/setup installs it)";
    const uint16_t front = startFrontDoor();
    ASSERT_NE(front, 0);
    const std::string run = std::to_string(::getpid());
    platform::RoomOptions priv;
    priv.maxPlayers = 2;
    priv.isVisible = false;
    // Where a private room made through the front door lives: the node its player reached.
    const auto nodeOfRoom = [&](platform::Device& d, const std::string& code) {
        NetWorld::rooms(d).createRoom(code, priv);
        EXPECT_TRUE(until([&] { return NetWorld::rooms(d).inRoom(); }));
        const std::string holder = redis("GET " + prefix_ + "code:" + code);
        for (int i = 0; i < 3; ++i)
            if (holder.rfind(address(i), 0) == 0) return i;
        ADD_FAILURE() << "no node holds " << code << ": " << holder;
        return -1;
    };

    auto& x = device("X", redisHost_, front);
    const std::string idx = online(x, "x" + run);
    ASSERT_NE(idx, "");
    const int first = nodeOfRoom(x, "FRONT1" + run);
    ASSERT_GE(first, 0);
    nettest::RoomRecorder rx;
    NetWorld::rooms(x).addListener(&rx);
    NetWorld::link(x).setResumeWindow(3);  // the game waits longer for a server that may come back

    killNode(first, SIGKILL);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(x).state() == platform::RoomClientState::Disconnected; }, 10))
        << "the connection-lost path";
    // Signed in again through the same address: the same account, on another node, playing there.
    auto& again = device("X again", redisHost_, front);
    ASSERT_EQ(online(again, "x" + run), idx);
    const int second = nodeOfRoom(again, "FRONT2" + run);
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    auto& y = device("Y", redisHost_, front);
    ASSERT_NE(online(y, "y" + run), "");
    NetWorld::rooms(y).joinRoom("FRONT2" + run);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(y).inRoom(); }));
    nettest::RoomRecorder ragain;
    NetWorld::rooms(again).addListener(&ragain);
    NetWorld::rooms(y).raiseEvent(50, std::string("through the front door"));
    ASSERT_TRUE(until([&] { return !ragain.events.empty(); }));
}

}  // namespace
}  // namespace clusternet
