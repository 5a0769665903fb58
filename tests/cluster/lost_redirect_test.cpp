// A client sent on to another node that loses its connection before it read where: the node keeps
// its session, tells it again when it comes back, and lets it go once the other node took it up.
// The client is a raw wire client, so that the test decides exactly which frames it reads.
#include <gtest/gtest.h>

#include "tests/cluster/cluster_nodes.h"
#include "tests/net/raw_client.h"

namespace clustertest {
namespace {

class RedisLostRedirect : public ClusterNodes {
protected:
    void SetUp() override { startNodesOnTestRedis(2); }
    bool logged(int node, const std::string& text, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (logOf(node).find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
};

// A Hello that resumes `id`, with `ticket` when it is one from a Redirect.
std::optional<wire::Welcome> resume(proctest::RawClient& r, const std::string& id, const std::string& secret,
                                    uint64_t lastReceived, const std::string& ticket = {}) {
    std::vector<uint8_t> out;
    wire::appendHello(out, {id, secret, lastReceived, ticket});
    r.write(out);
    const auto f = r.next(10);
    if (!f || f->kind != wire::Kind::Welcome) return std::nullopt;
    return wire::readWelcome(f->payload);
}

TEST_F(RedisLostRedirect, AClientThatLostItsRedirectHearsItAgainAndTheOldNodeLetsGoOnceItArrived) {
    auto& a = device("A", 0);
    online(a, "a");
    platform::RoomOptions priv;
    priv.maxPlayers = 2;
    priv.isVisible = false;
    NetWorld::rooms(a).createRoom("LOST0001", priv);
    ASSERT_TRUE(until([&] { return NetWorld::rooms(a).inRoom(); }));

    // A player on node 2 asks for that room, and its connection goes before it reads the answer.
    proctest::RawClient first(nodes_[1].port);
    first.sayHello();
    const auto f = first.next(10);
    ASSERT_TRUE(f && f->kind == wire::Kind::Welcome);
    const auto welcome = wire::readWelcome(f->payload);
    ASSERT_TRUE(welcome && !welcome->secret.empty());
    ASSERT_TRUE(first.signIn(nettest::kTitle, "lost-" + std::to_string(::getpid())));
    const auto token = first.call(wire::backend::GetRoomServiceToken{nettest::kRoomApp});
    ASSERT_TRUE(token && token->status.ok());
    wire::RoomRequest connect;
    connect.kind = wire::Kind::RoomConnect;
    connect.settings = NetWorld::roomSettings(first.playFabId, token->token);
    first.room(connect);
    ASSERT_TRUE(first.roomNotice(services::RoomNoticeKind::ConnectedToMaster));
    wire::RoomRequest join;
    join.kind = wire::Kind::RoomJoin;
    join.name = "LOST0001";
    first.room(join);
    ASSERT_TRUE(logged(1, "goes on at node 127.0.0.1:" + std::to_string(nodes_[0].port))) << logOf(1);
    const uint64_t got = first.received();
    first.hangUp();

    // Back at node 2: its session is there still, and it hears where it goes on.
    proctest::RawClient again(nodes_[1].port);
    const auto back = resume(again, welcome->sessionId, welcome->secret, got);
    ASSERT_TRUE(back) << logOf(1);
    EXPECT_TRUE(back->resumed) << "the session was gone: the connection-lost path";
    std::optional<wire::Redirect> redirect;
    while (const auto frame = again.next(5))
        if (frame->kind == wire::Kind::Redirect) {
            redirect = wire::readRedirect(frame->payload);
            break;
        }
    ASSERT_TRUE(redirect) << logOf(1);
    EXPECT_EQ(redirect->port, nodes_[0].port);
    EXPECT_TRUE(again.closedWithin(5));

    // At node 1 with the ticket: the session goes on there, in the room it asked for, and node 2
    // lets it go at once (not after its grace).
    proctest::RawClient there(nodes_[0].port);
    const auto arrived = resume(there, welcome->sessionId, welcome->secret, got + again.received(), redirect->ticket);
    ASSERT_TRUE(arrived && arrived->resumed) << logOf(0);
    there.room(join);
    ASSERT_TRUE(there.roomNotice(services::RoomNoticeKind::JoinedRoom)) << logOf(0);
    EXPECT_TRUE(logged(1, "session ended: its client went on at another node")) << logOf(1);
}

}  // namespace
}  // namespace clustertest
