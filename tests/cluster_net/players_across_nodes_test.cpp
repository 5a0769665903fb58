// Players on three nodes in namespaces of their own, on one Redis and one PostgreSQL: a quick game
// of one matching key across nodes, a private room made on node 1 joined by its code through node 3,
// and an invitation and a friend's online mark crossing nodes on the shared records.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/cluster_net/namespaced_cluster.h"
#include "tests/net/net_fixture.h"

using nettest::NetWorld;

namespace clusternet {
namespace {

const platform::RoomProperties kTwoPlayer{{"m", std::string("Classic-TwoPlayer-100")}};

TEST_F(NamespacedCluster, PlayersOnDifferentNodesMeetInAQuickGameAPrivateRoomAndAnInvitation) {
    const std::string run = std::to_string(::getpid());
    // A quick game: the first finds none and makes it on node 1, the second (node 2) is sent there.
    auto& a = device("A", 0);
    auto& b = device("B", 1);
    ASSERT_NE(online(a, "a" + run), "");
    const std::string idb = online(b, "b" + run);
    ASSERT_NE(idb, "");
    nettest::RoomRecorder ra, rb;
    Refusals fa, fb;
    NetWorld::rooms(a).addListener(&ra);
    NetWorld::rooms(a).addListener(&fa);
    NetWorld::rooms(b).addListener(&rb);
    NetWorld::rooms(b).addListener(&fb);
    NetWorld::rooms(a).joinRandomRoom(kTwoPlayer);
    ASSERT_TRUE(until([&] { return !fa.random.empty(); }));
    EXPECT_EQ(fa.random[0], platform::ServiceErrorCode::NoMatchFound);
    platform::RoomOptions quick;
    quick.maxPlayers = 2;
    quick.customProperties = kTwoPlayer;
    NetWorld::rooms(a).createRoom("", quick);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(a).inRoom(); }));
    ASSERT_TRUE(until([&] { return openFor("Classic-TwoPlayer-100", NetWorld::rooms(a).currentRoom()->name); }));
    NetWorld::rooms(b).joinRandomRoom(kTwoPlayer);
    ASSERT_TRUE(until([&] { return rb.has("joined") || !fb.random.empty(); })) << logOf(1);
    ASSERT_TRUE(rb.has("joined")) << logOf(1);
    EXPECT_EQ(NetWorld::rooms(b).currentRoom()->name, NetWorld::rooms(a).currentRoom()->name);
    EXPECT_EQ(NetWorld::link(b).resumes(), 1) << "went on at node 1 without a new sign-in";
    NetWorld::rooms(b).raiseEvent(50, std::string("from node 2's player"));
    ASSERT_TRUE(until([&] { return !ra.events.empty(); }));
    EXPECT_EQ(std::get<std::string>(ra.events[0].content), "from node 2's player");
    // The room is full: a third player of the key finds nothing anywhere.
    auto& c = device("C", 2);
    ASSERT_NE(online(c, "c" + run), "");
    Refusals fc;
    NetWorld::rooms(c).addListener(&fc);
    NetWorld::rooms(c).joinRandomRoom(kTwoPlayer);
    ASSERT_TRUE(until([&] { return !fc.random.empty() || NetWorld::rooms(c).inRoom(); }));
    EXPECT_FALSE(NetWorld::rooms(c).inRoom());

    // Friends on nodes 1 and 3 (the friendship is one record of the shared database): the one on
    // node 1 sees the other come online, invites it to a private room made on node 1, and the
    // invited joins by the code through node 3.
    auto& host = device("Host", 0);
    auto& guest = device("Guest", 2);
    const std::string idh = online(host, "host" + run);
    const std::string idg = online(guest, "guest" + run);
    ASSERT_NE(idh, "");
    ASSERT_NE(idg, "");
    int added = 0;
    NetWorld::backend(host).addFriend(idg, [&](const platform::ServiceStatus& s) { added += s.ok(); });
    ASSERT_TRUE(until([&] { return added == 1; }));
    // The same account signed in on node 2 reads what node 1 wrote.
    auto& hostElsewhere = device("Host on node 2", 1);
    ASSERT_EQ(online(hostElsewhere, "host" + run), idh);
    std::vector<std::string> friends;
    NetWorld::backend(hostElsewhere).getFriendsList(false, [&](const platform::FriendsResult& r) {
        EXPECT_TRUE(r.status.ok()) << r.status.message;
        for (const auto& f : r.friends) friends.push_back(f.friendPlayFabId);
        ++added;
    });
    ASSERT_TRUE(until([&] { return added == 2; }));
    EXPECT_EQ(friends, std::vector<std::string>{idg});
    ChatHeard hh, hg;
    NetWorld::chat(host).addListener(&hh);
    NetWorld::chat(guest).addListener(&hg);
    chatOnline(host, idh);
    chatOnline(guest, idg);
    NetWorld::chat(host).addFriends({idg});
    idle(0.2);
    NetWorld::chat(guest).setOnlineStatus(platform::ChatUserStatus::Online);
    ASSERT_TRUE(until([&] { return hh.status.count(idg); })) << logOf(0) << logOf(2);
    EXPECT_EQ(hh.status[idg], platform::ChatUserStatus::Online);

    nettest::RoomRecorder rh, rg;
    Refusals fg, fother;
    NetWorld::rooms(host).addListener(&rh);
    NetWorld::rooms(guest).addListener(&rg);
    NetWorld::rooms(guest).addListener(&fg);
    platform::RoomOptions priv;
    priv.maxPlayers = 4;
    priv.isVisible = false;
    NetWorld::rooms(host).createRoom("PRIV" + run.substr(run.size() > 4 ? run.size() - 4 : 0), priv);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(host).inRoom(); }));
    const std::string code = NetWorld::rooms(host).currentRoom()->name;
    // The code is taken on node 2 too.
    NetWorld::rooms(c).createRoom(code, priv);
    ASSERT_TRUE(until([&] { return !fc.create.empty(); }));
    EXPECT_EQ(fc.create[0], platform::ServiceErrorCode::RoomNameTaken);
    const std::string invite = "INVITE_TO_PLAY_PRIVATE;Host;500;" + code;
    NetWorld::chat(host).sendPrivateMessage(idg, invite);
    ASSERT_TRUE(until([&] { return !hg.messages.empty(); })) << logOf(0) << logOf(2);
    EXPECT_EQ(hg.messages[0], idh + ":" + invite);
    NetWorld::rooms(guest).joinRoom(code);
    ASSERT_TRUE(until([&] { return rg.has("joined") || !fg.join.empty(); })) << logOf(2);
    ASSERT_TRUE(rg.has("joined"));
    ASSERT_TRUE(until([&] { return rh.has("entered " + idg); }));
    NetWorld::rooms(host).raiseEvent(50, std::string("welcome"));
    ASSERT_TRUE(until([&] { return !rg.events.empty(); }));
    EXPECT_TRUE(logged(2, "goes on at node " + address(0))) << logOf(2);
}

}  // namespace
}  // namespace clusternet
