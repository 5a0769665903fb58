// The directory in trouble: one node cut from Redis (nftables drop in its namespace) and the cut
// healed; Redis itself restarted with nothing kept. Matches under way play on throughout; what is
// refused meanwhile is refused clearly; afterwards the rooms and codes of every node are found again.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/cluster_net/namespaced_cluster.h"
#include "tests/net/net_fixture.h"

using nettest::NetWorld;

namespace clusternet {
namespace {

const platform::RoomProperties kFour{{"m", std::string("Classic-FourPlayer-500")}};

class DirectoryInTrouble : public NamespacedCluster {
protected:
    void SetUp() override {
        NamespacedCluster::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        run_ = std::to_string(::getpid());
        // On node 1: a quick game under way with two seats free, and a private room.
        auto& a = device("A", 0);
        auto& b = device("B", 0);
        auto& c = device("C", 0);
        ASSERT_NE(online(a, "a" + run_), "");
        ASSERT_NE(online(b, "b" + run_), "");
        ASSERT_NE(online(c, "c" + run_), "");
        a_ = &a;
        b_ = &b;
        NetWorld::rooms(b).addListener(&rb_);
        platform::RoomOptions four;
        four.maxPlayers = 4;
        four.customProperties = kFour;
        NetWorld::rooms(a).createRoom("", four);
        ASSERT_TRUE(until([&] { return NetWorld::rooms(a).inRoom(); }));
        NetWorld::rooms(b).joinRandomRoom(kFour);
        ASSERT_TRUE(until([&] { return NetWorld::rooms(b).inRoom(); }));
        quickRoom_ = NetWorld::rooms(a).currentRoom()->name;
        platform::RoomOptions priv;
        priv.maxPlayers = 2;
        priv.isVisible = false;
        code_ = "CUT" + run_;
        NetWorld::rooms(c).createRoom(code_, priv);
        ASSERT_TRUE(until([&] { return NetWorld::rooms(c).inRoom(); }));
    }
    // The match on node 1 goes on.
    void playsOn(const std::string& text) {
        const std::size_t before = rb_.events.size();
        NetWorld::rooms(*a_).raiseEvent(50, text);
        ASSERT_TRUE(until([&] { return rb_.events.size() > before; })) << text;
    }
    // A player of node 2 looking for a quick game and one joining the private room by its code, both
    // sent to node 1; each on a device of its own (a redirect moves its session there).
    void othersFindNodeOnesRooms(const std::string& who) {
        auto& seeker = device(who + " seeking", 1);
        auto& friendOf = device(who + " with the code", 2);
        ASSERT_NE(online(seeker, who + "seek" + run_), "");
        ASSERT_NE(online(friendOf, who + "code" + run_), "");
        Refusals fs, ff;
        NetWorld::rooms(seeker).addListener(&fs);
        NetWorld::rooms(friendOf).addListener(&ff);
        NetWorld::rooms(seeker).joinRandomRoom(kFour);
        NetWorld::rooms(friendOf).joinRoom(code_);
        ASSERT_TRUE(until([&] {
            return (NetWorld::rooms(seeker).inRoom() || !fs.random.empty()) &&
                   (NetWorld::rooms(friendOf).inRoom() || !ff.join.empty());
        })) << logOf(0);
        ASSERT_TRUE(NetWorld::rooms(seeker).inRoom()) << who << ": node 1's quick game is not found";
        EXPECT_EQ(NetWorld::rooms(seeker).currentRoom()->name, quickRoom_);
        ASSERT_TRUE(NetWorld::rooms(friendOf).inRoom()) << who << ": node 1's code is not found";
        EXPECT_EQ(NetWorld::rooms(friendOf).currentRoom()->name, code_);
        // Out again, so that the rooms are as before for the next check.
        NetWorld::rooms(seeker).leaveRoom();
        NetWorld::rooms(friendOf).leaveRoom();
        ASSERT_TRUE(until([&] { return !NetWorld::rooms(seeker).inRoom() && !NetWorld::rooms(friendOf).inRoom(); }));
        idle(0.3);
    }

    std::string run_, quickRoom_, code_;
    platform::Device *a_ = nullptr, *b_ = nullptr;
    nettest::RoomRecorder rb_;
};

TEST_F(DirectoryInTrouble, ANodeCutFromRedisRefusesClearlyPlaysOnAndIsFoundAgainOnceHealed) {
    if (!have("nft")) GTEST_SKIP() << "nft is not installed (scripts/setup installs nftables)";
    othersFindNodeOnesRooms("before");
    cutFromRedis(0);
    // Node 1 itself: a new quick game or code is refused with the clear answer; its match plays on.
    auto& d = device("D", 0);
    ASSERT_NE(online(d, "d" + run_), "");
    Refusals fd;
    NetWorld::rooms(d).addListener(&fd);
    NetWorld::rooms(d).joinRandomRoom(platform::RoomProperties{{"m", std::string("Classic-TwoPlayer-100")}});
    ASSERT_TRUE(until([&] { return !fd.random.empty() || NetWorld::rooms(d).inRoom(); }, 20)) << logOf(0);
    EXPECT_EQ(fd.random.at(0), platform::ServiceErrorCode::Unavailable);
    playsOn("during the cut");
    // The node notices (a round trip timed out) and says so once.
    ASSERT_TRUE(until([&] { return logged(0, "out of reach"); }, 15)) << logOf(0);
    // Once its liveness has expired, the other nodes send nobody to it.
    ASSERT_TRUE(
        until([&] { return redis("EXISTS " + prefix_ + "node:" + address(0)).find('0') == 0; }, kTtlSeconds + 5));
    auto& e = device("E", 1);
    ASSERT_NE(online(e, "e" + run_), "");
    Refusals fe;
    NetWorld::rooms(e).addListener(&fe);
    NetWorld::rooms(e).joinRandomRoom(kFour);
    ASSERT_TRUE(until([&] { return !fe.random.empty() || NetWorld::rooms(e).inRoom(); }));
    EXPECT_FALSE(NetWorld::rooms(e).inRoom()) << "sent to a node that counts as dead";

    healFromRedis(0);
    ASSERT_TRUE(until([&] { return logged(0, "reachable again"); }, 15)) << logOf(0);
    playsOn("after the cut");
    othersFindNodeOnesRooms("healed");
}

TEST_F(DirectoryInTrouble, AfterRedisRestartsEmptyEveryNodesRoomsAndCodesAreThereAgain) {
    restartRedis();
    playsOn("while Redis restarts");
    // Within a beat or two every node is known again, with what it holds.
    ASSERT_TRUE(until([&] { return redis("EXISTS " + prefix_ + "node:" + address(0)).find('1') == 0; }, 10));
    idle(kTtlSeconds);
    othersFindNodeOnesRooms("restarted");
    // The code is still node 1's: nobody else can make a second room of it.
    auto& f = device("F", 1);
    ASSERT_NE(online(f, "f" + run_), "");
    Refusals ff;
    NetWorld::rooms(f).addListener(&ff);
    platform::RoomOptions priv;
    priv.maxPlayers = 2;
    priv.isVisible = false;
    NetWorld::rooms(f).createRoom(code_, priv);
    ASSERT_TRUE(until([&] { return !ff.create.empty() || NetWorld::rooms(f).inRoom(); }));
    EXPECT_FALSE(NetWorld::rooms(f).inRoom()) << "the code of node 1's room was handed out again";
    playsOn("after the restart");
}

}  // namespace
}  // namespace clusternet
