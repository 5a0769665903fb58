// Three ludo-server nodes of one cluster (processes of this test, the Redis of ctest's fixture):
// players on different nodes meet in one quick game and in a private room joined by its code, each
// sent on to the room's node with a signed ticket and going on there without a sign-in; a code is
// taken on every node at once; a node killed takes its rooms out of the lists within the time to
// live, and the other nodes play on; with Redis gone matchmaking is refused clearly; with shared
// records an invitation reaches a friend on another node.
#include <gtest/gtest.h>

#include "server/cluster/cluster_directory.h"
#include "tests/cluster/cluster_nodes.h"
#include "tests/cluster/postgres_nodes.h"

using namespace std::chrono_literals;
using nettest::NetWorld;

namespace clustertest {
namespace {

class RedisThreeNodes : public ClusterNodes {
protected:
    void SetUp() override { startNodesOnTestRedis(3); }
};

TEST_F(RedisThreeNodes, PlayersOfEveryNodeMeetInQuickGamesAndPrivateRoomsAndADeadNodesRoomsGo) {
    const platform::RoomProperties key{{"m", std::string("Classic-TwoPlayer-100")}};
    // A quick game made on node 1; a player of node 2 looking for one is sent there and meets it.
    auto& a = device("A", 0);
    auto& b = device("B", 1);
    online(a, "a");
    const std::string idb = online(b, "b");
    nettest::RoomRecorder ra, rb;
    Failures fb;
    NetWorld::rooms(a).addListener(&ra);
    NetWorld::rooms(b).addListener(&rb);
    NetWorld::rooms(b).addListener(&fb);
    platform::RoomOptions quick;
    quick.maxPlayers = 2;
    quick.customProperties = key;
    NetWorld::rooms(a).createRoom("", quick);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::rooms(b).joinRandomRoom(key);
    ASSERT_TRUE(until([&] { return rb.has("joined") || !fb.random.empty(); })) << logOf(1);
    ASSERT_TRUE(rb.has("joined")) << logOf(1);
    EXPECT_EQ(NetWorld::rooms(b).currentRoom()->name, NetWorld::rooms(a).currentRoom()->name);
    ASSERT_TRUE(until([&] { return ra.has("entered " + idb); }));
    EXPECT_EQ(NetWorld::link(b).resumes(), 1);  // went on at node 1 as after a drop: nobody signed in again
    NetWorld::rooms(a).raiseEvent(50, std::string("across"));
    ASSERT_TRUE(until([&] { return !rb.events.empty(); }));

    // A private room made on node 1, joined by its code through node 3; the code is taken on node 2.
    auto& c = device("C", 0);
    auto& d = device("D", 2);
    auto& e = device("E", 1);
    online(c, "c");
    const std::string idd = online(d, "d");
    online(e, "e");
    nettest::RoomRecorder rc, rd;
    Failures fd, fe;
    NetWorld::rooms(c).addListener(&rc);
    NetWorld::rooms(d).addListener(&rd);
    NetWorld::rooms(d).addListener(&fd);
    NetWorld::rooms(e).addListener(&fe);
    platform::RoomOptions priv;
    priv.maxPlayers = 4;
    priv.isVisible = false;
    NetWorld::rooms(c).createRoom("PRIV4821", priv);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(c).inRoom(); }));
    NetWorld::rooms(e).createRoom("PRIV4821", priv);
    ASSERT_TRUE(until([&] { return !fe.create.empty(); }));
    EXPECT_EQ(fe.create[0], platform::ServiceErrorCode::RoomNameTaken);
    NetWorld::rooms(d).joinRoom("PRIV4821");
    ASSERT_TRUE(until([&] { return rd.has("joined") || !fd.join.empty(); })) << logOf(2);
    ASSERT_TRUE(rd.has("joined"));
    ASSERT_TRUE(until([&] { return rc.has("entered " + idd); }));
    // A code nobody holds is not found, on whatever node.
    NetWorld::rooms(e).joinRoom("NONE0000");
    ASSERT_TRUE(until([&] { return !fe.join.empty(); }));
    EXPECT_EQ(fe.join[0], platform::ServiceErrorCode::RoomNotFound);
    // A room that could not be made holds no code: another node makes it at once.
    platform::RoomOptions tooBig = priv;
    tooBig.maxPlayers = 99;
    NetWorld::rooms(e).createRoom("FREE0001", tooBig);
    ASSERT_TRUE(until([&] { return fe.create.size() == 2; }));
    EXPECT_EQ(fe.create[1], platform::ServiceErrorCode::InvalidInput);
    auto& h = device("H", 0);
    online(h, "h");
    NetWorld::rooms(h).createRoom("FREE0001", priv);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(h).inRoom(); }));

    // A quick game waiting on node 3; node 3 dies; within the time to live nobody is sent to it,
    // and the match on node 1 plays on.
    const platform::RoomProperties key3{{"m", std::string("Classic-FourPlayer-500")}};
    auto& f = device("F", 2);
    auto& g = device("G", 0);
    online(f, "f");
    online(g, "g");
    Failures fg;
    NetWorld::rooms(g).addListener(&fg);
    platform::RoomOptions four = quick;
    four.maxPlayers = 4;
    four.customProperties = key3;
    NetWorld::rooms(f).createRoom("", four);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(f).inRoom(); }));
    kill(nodes_[2], SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kTtlSeconds) + 500ms);
    NetWorld::rooms(g).joinRandomRoom(key3);
    ASSERT_TRUE(until([&] { return !fg.random.empty() || NetWorld::rooms(g).inRoom(); }));
    EXPECT_FALSE(NetWorld::rooms(g).inRoom()) << "sent to a dead node's room";
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(kTtlSeconds + 5));
    const std::size_t before = rb.events.size();
    NetWorld::rooms(a).raiseEvent(50, std::string("still here"));
    ASSERT_TRUE(until([&] { return rb.events.size() > before; }));
    EXPECT_NE(logOf(1).find("goes on at node 127.0.0.1:" + std::to_string(nodes_[0].port)), std::string::npos);
    EXPECT_NE(logOf(0).find("took up its session from another node"), std::string::npos);
}

// A Redis of its own that goes away: matchmaking and codes are refused with a clear answer while the
// match under way plays on; once Redis is back, so is matchmaking.
class RedisGone : public ClusterNodes {
protected:
    void SetUp() override { startNodes(1, redis_); }
    void redisDown() { redis_.down(); }
    void redisBack() { ASSERT_TRUE(redis_.back()); }

    OwnRedis redis_;
};

TEST_F(RedisGone, MatchmakingIsRefusedClearlyWhileMatchesPlayOnAndComesBackWithRedis) {
    const platform::RoomProperties key{{"m", std::string("Classic-TwoPlayer-100")}};
    auto& a = device("A", 0);
    auto& b = device("B", 0);
    auto& c = device("C", 0);
    online(a, "a");
    online(b, "b");
    online(c, "c");
    nettest::RoomRecorder rb;
    Failures fc;
    NetWorld::rooms(b).addListener(&rb);
    NetWorld::rooms(c).addListener(&fc);
    platform::RoomOptions options;
    options.maxPlayers = 2;
    NetWorld::rooms(a).createRoom("MATCH001", options);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::rooms(b).joinRoom("MATCH001");
    ASSERT_TRUE(until([&] { return NetWorld::rooms(b).inRoom(); }));

    redisDown();
    NetWorld::rooms(c).joinRandomRoom(key);
    NetWorld::rooms(c).createRoom("CODE0001", options);
    ASSERT_TRUE(until([&] { return !fc.random.empty() && !fc.create.empty(); }));
    EXPECT_EQ(fc.random[0], platform::ServiceErrorCode::Unavailable);
    EXPECT_EQ(fc.create[0], platform::ServiceErrorCode::Unavailable);
    NetWorld::rooms(a).raiseEvent(50, std::string("played on"));
    ASSERT_TRUE(until([&] { return !rb.events.empty(); }));

    redisBack();
    ASSERT_TRUE(until([&] { return logOf(0).find("reachable again") != std::string::npos; }, 5)) << logOf(0);
    NetWorld::rooms(c).createRoom("CODE0001", options);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(c).inRoom() || fc.create.size() > 1; }));
    EXPECT_TRUE(NetWorld::rooms(c).inRoom());
}

// With the records shared (PostgreSQL, as a real cluster has them), an invitation of one player to a
// friend whose connection is on another node reaches it, and the friend's answer comes back.
class PostgresClusterChat : public PostgresNodes {
protected:
    PostgresClusterChat() : PostgresNodes(2) {}
};

TEST_F(PostgresClusterChat, AnInvitationReachesAFriendOnAnotherNodeAndTheAnswerComesBack) {
    auto& a = device("A", 0);
    auto& b = device("B", 1);
    const std::string ida = online(a, "a-" + std::to_string(::getpid()));
    const std::string idb = online(b, "b-" + std::to_string(::getpid()));
    int added = 0;
    NetWorld::backend(a).addFriend(idb, [&](const platform::ServiceStatus& s) { added += s.ok(); });
    NetWorld::backend(b).addFriend(ida, [&](const platform::ServiceStatus& s) { added += s.ok(); });
    ASSERT_TRUE(until([&] { return added == 2; }));
    struct Heard : platform::ChatListener {
        std::vector<std::string> got;
        void onPrivateMessage(const std::string& sender, const std::string& message) override {
            got.push_back(sender + ":" + message);
        }
    } ha, hb;
    NetWorld::chat(a).addListener(&ha);
    NetWorld::chat(b).addListener(&hb);
    chatOnline(a, ida);
    chatOnline(b, idb);
    const std::string invite = "INVITE_TO_PLAY_PRIVATE;Ann;500;12345678";
    NetWorld::chat(a).sendPrivateMessage(idb, invite);
    ASSERT_TRUE(until([&] { return !hb.got.empty(); })) << logOf(0) << logOf(1);
    EXPECT_EQ(hb.got[0], ida + ":" + invite);
    NetWorld::chat(b).sendPrivateMessage(ida, "ACCEPTED");
    ASSERT_TRUE(until([&] { return ha.got.size() == 2; }));  // its own echo, then the answer
    EXPECT_EQ(ha.got[1], idb + ":ACCEPTED");
}

}  // namespace
}  // namespace clustertest
