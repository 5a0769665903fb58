// Chat and the lobby across the nodes of a cluster that shares its records (one PostgreSQL schema,
// a Redis of the test's own): only friends watch each other's status, whichever node each is on, and
// a dead node's users go offline for them;
// the lobby lists the visible rooms of every node, and a room of another node is joined from it.
#include <gtest/gtest.h>

#include "tests/cluster/postgres_nodes.h"

namespace clustertest {
namespace {

class PostgresClusterNodes : public PostgresNodes {
protected:
    PostgresClusterNodes() : PostgresNodes(3) {}
    // Guest ids unique to this run: the schema is the test's, the store's id sequence is not.
    std::string guest(platform::Device& d, const std::string& name) {
        return online(d, name + "-" + std::to_string(::getpid()));
    }
    // Each of the two in the other's friends list.
    void befriend(platform::Device& a, const std::string& ida, platform::Device& b, const std::string& idb) {
        int added = 0;
        NetWorld::backend(a).addFriend(idb, [&](const platform::ServiceStatus& s) { added += s.ok(); });
        NetWorld::backend(b).addFriend(ida, [&](const platform::ServiceStatus& s) { added += s.ok(); });
        ASSERT_TRUE(until([&] { return added == 2; }));
    }
};

TEST_F(PostgresClusterNodes, FriendsWatchEachOthersStatusAcrossNodesAndAStrangerIsRefused) {
    auto& a = device("A", 0);
    auto& b = device("B", 1);
    auto& s = device("S", 2);
    const std::string ida = guest(a, "a"), idb = guest(b, "b"), ids = guest(s, "s");
    befriend(a, ida, b, idb);
    ChatHeard ha, hb, hs;
    NetWorld::chat(a).addListener(&ha);
    NetWorld::chat(b).addListener(&hb);
    NetWorld::chat(s).addListener(&hs);
    chatOnline(a, ida);
    chatOnline(b, idb);
    chatOnline(s, ids);
    // A friend on another node is watched; a stranger on a third node is not, and is told why.
    NetWorld::chat(a).addFriends({idb});
    NetWorld::chat(s).addFriends({ida, idb});
    ASSERT_TRUE(until([&] { return traced("S", "Only your friends' status can be watched."); })) << logOf(2);
    NetWorld::chat(b).setOnlineStatus(platform::ChatUserStatus::Online);
    NetWorld::chat(a).setOnlineStatus(platform::ChatUserStatus::Online);
    ASSERT_TRUE(until([&] { return ha.status.count(idb) > 0; })) << logOf(0) << logOf(1);
    EXPECT_EQ(ha.status[idb], platform::ChatUserStatus::Online);
    until([] { return false; }, 0.3);
    EXPECT_TRUE(hs.status.empty()) << "a stranger saw a status";
    const std::string log = logOf(2);
    EXPECT_NE(log.find("status watches of a session from"), std::string::npos) << log;
    EXPECT_EQ(log.find("status watches of a session from"), log.rfind("status watches of a session from"))
        << "one line for the burst";
    // B's node dies: once it has left the cluster (its time to live), A sees B offline.
    kill(nodes_[1], SIGKILL);
    ASSERT_TRUE(until([&] { return ha.status[idb] == platform::ChatUserStatus::Offline; }, kTtlSeconds + 5))
        << logOf(0);
}

// A player sent to another node with its session keeps its chat as it was: still connected, in its
// channel, watching its friend, and shown online all along to a friend on a third node.
TEST_F(PostgresClusterNodes, ARedirectedPlayersChatGoesWithItsSession) {
    auto& c = device("C", 0);
    auto& d = device("D", 2);
    auto& e = device("E", 1);
    const std::string idc = guest(c, "c"), idd = guest(d, "d"), ide = guest(e, "e");
    befriend(c, idc, d, idd);
    befriend(e, ide, d, idd);
    ChatHeard hc, hd, he;
    NetWorld::chat(c).addListener(&hc);
    NetWorld::chat(d).addListener(&hd);
    NetWorld::chat(e).addListener(&he);
    chatOnline(c, idc);
    chatOnline(d, idd);
    chatOnline(e, ide);
    NetWorld::chat(c).subscribe({"table-talk"});
    NetWorld::chat(d).subscribe({"table-talk"});
    NetWorld::chat(d).addFriends({idc});
    NetWorld::chat(e).addFriends({idd});
    NetWorld::chat(d).setOnlineStatus(platform::ChatUserStatus::Online);
    ASSERT_TRUE(until([&] { return he.status[idd] == platform::ChatUserStatus::Online; })) << logOf(2);
    // D joins C's private room by its code: it goes on at C's node.
    platform::RoomOptions priv;
    priv.maxPlayers = 2;
    priv.isVisible = false;
    NetWorld::rooms(c).createRoom("CHAT4821", priv);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(c).inRoom(); }));
    NetWorld::rooms(d).joinRoom("CHAT4821");
    ASSERT_TRUE(until([&] { return NetWorld::rooms(d).inRoom(); })) << logOf(2);
    EXPECT_NE(logOf(2).find("goes on at node 127.0.0.1:" + std::to_string(nodes_[0].port)), std::string::npos);
    // Its chat went on there: nothing to connect again, its channel and its watch are there.
    NetWorld::chat(c).publishMessage("table-talk", "after the move");
    NetWorld::chat(c).setOnlineStatus(platform::ChatUserStatus::Playing);
    ASSERT_TRUE(until([&] { return hd.status[idc] == platform::ChatUserStatus::Playing; })) << logOf(0);
    ASSERT_TRUE(until([&] { return !hd.heard.empty(); })) << logOf(0);
    EXPECT_EQ(hd.heard.back(), "table-talk:after the move");
    EXPECT_EQ(hd.disconnects, 0);
    EXPECT_TRUE(NetWorld::chat(d).isConnected());
    // Its friend elsewhere never saw it go offline, and hears its next status from its new node.
    NetWorld::chat(d).setOnlineStatus(platform::ChatUserStatus::LookingForGame);
    ASSERT_TRUE(until([&] { return he.status[idd] == platform::ChatUserStatus::LookingForGame; }));
    for (const auto& st : he.statuses)
        EXPECT_NE(st, idd + ":" + std::to_string(platform::ChatUserStatus::Offline)) << "shown offline by the move";
}

class RedisLobbyNodes : public ClusterNodes {
protected:
    void SetUp() override { startNodesOnTestRedis(3); }
};

std::vector<std::string> listed(platform::Device& d) {
    std::vector<std::string> out;
    for (const auto& r : NetWorld::rooms(d).roomList()) out.push_back(r.name + ":" + std::to_string(r.playerCount));
    return out;
}

TEST_F(RedisLobbyNodes, TheLobbyListsEveryNodesVisibleRoomsAndOneIsJoinedFromItAcrossNodes) {
    auto& a = device("A", 0);
    auto& b = device("B", 1);
    online(a, "a");
    online(b, "b");
    auto& l = inLobby("L", "l", 2);
    ASSERT_TRUE(NetWorld::rooms(l).inLobby());
    platform::RoomOptions open;
    open.maxPlayers = 3;
    platform::RoomOptions hidden = open;
    hidden.isVisible = false;
    NetWorld::rooms(a).createRoom("", open);
    NetWorld::rooms(b).createRoom("HIDE0001", hidden);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(a).inRoom() && NetWorld::rooms(b).inRoom(); }));
    const std::string room = NetWorld::rooms(a).currentRoom()->name;
    // Node 1's room reaches node 3's lobby within the read period; node 2's hidden room never does.
    ASSERT_TRUE(until([&] { return listed(l) == std::vector<std::string>{room + ":1"}; }, 5))
        << logOf(2) << listed(l).size();
    // Joined from the list through node 3: the player goes on at node 1, in that room.
    NetWorld::rooms(l).joinRoom(room);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(l).inRoom(); })) << logOf(2);
    EXPECT_EQ(NetWorld::rooms(l).currentRoom()->name, room);
    EXPECT_EQ(NetWorld::rooms(l).currentRoom()->players.size(), 2u);
    // Another lobby member on node 2 sees it filled by one more; once it ends, it leaves the list.
    auto& m = device("M", 1);
    online(m, "m");
    NetWorld::rooms(m).joinLobby();
    ASSERT_TRUE(until([&] { return listed(m) == std::vector<std::string>{room + ":2"}; }, 5));
    NetWorld::rooms(a).leaveRoom();
    NetWorld::rooms(l).leaveRoom();
    ASSERT_TRUE(until([&] { return listed(m).empty(); }, 5));
}

// A Redis of its own that goes away: the other node's rooms leave the lobby's list (they cannot be
// joined meanwhile), this node's own stay.
class RedisLobbyOutage : public ClusterNodes {
protected:
    void SetUp() override { startNodes(2, redis_); }
    OwnRedis redis_;
};

TEST_F(RedisLobbyOutage, AnotherNodesRoomsLeaveTheListWhileTheDirectoryIsOutOfReach) {
    auto& a = device("A", 0);
    auto& b = device("B", 1);
    online(a, "a");
    online(b, "b");
    auto& l = inLobby("L", "l", 1);
    ASSERT_TRUE(NetWorld::rooms(l).inLobby());
    platform::RoomOptions open;
    open.maxPlayers = 3;
    NetWorld::rooms(a).createRoom("", open);
    NetWorld::rooms(b).createRoom("", open);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(a).inRoom() && NetWorld::rooms(b).inRoom(); }));
    const std::string near = NetWorld::rooms(b).currentRoom()->name + ":1";
    ASSERT_TRUE(until([&] { return listed(l).size() == 2; }, 5)) << logOf(1);
    redis_.down();
    ASSERT_TRUE(until([&] { return listed(l) == std::vector<std::string>{near}; }, 5)) << logOf(1);
}

}  // namespace
}  // namespace clustertest
