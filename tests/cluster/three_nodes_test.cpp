// Three ludo-server nodes of one cluster (processes of this test, the Redis of ctest's fixture):
// players on different nodes meet in one quick game and in a private room joined by its code, each
// sent on to the room's node with a signed ticket and going on there without a sign-in; a code is
// taken on every node at once; a node killed takes its rooms out of the lists within the time to
// live, and the other nodes play on; with Redis gone matchmaking is refused clearly; with shared
// records an invitation reaches a friend on another node.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/headless/temp_folder.h"
#include "server/cluster/cluster_directory.h"
#include "tests/net/net_fixture.h"
#include "tests/services/store_kinds.h"

using namespace std::chrono_literals;
using nettest::NetWorld;

namespace {

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

uint16_t freePort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

bool reachable(uint16_t port) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    std::error_code ec;
    s.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    return !ec;
}

constexpr int kTtlSeconds = 2;

// Nodes of one cluster, each a ludo-server process, and devices that reach them.
class ClusterNodes : public testing::Test {
protected:
    void startNodes(int count, const std::string& redisUrl) {
        redisUrl_ = redisUrl;
        prefix_ = "nodes-" + std::to_string(::getpid()) + ":";
        for (int i = 0; i < count; ++i) start(i);
        for (auto& n : nodes_) {
            bool up = false;
            for (int i = 0; i < 200 && !(up = reachable(n.port)); ++i) std::this_thread::sleep_for(25ms);
            ASSERT_TRUE(up) << "node on port " << n.port << " did not start: " << firstLine(n.folder->path() + "/log");
        }
    }
    void TearDown() override {
        devices_.clear();
        for (auto& n : nodes_) kill(n, SIGTERM);
    }

    struct Node {
        std::unique_ptr<app::headless::TempFolder> folder;
        uint16_t port = 0;
        pid_t pid = 0;
    };

    void start(int i) {
        Node n;
        n.folder = std::make_unique<app::headless::TempFolder>("ludo-node-");
        n.port = freePort();
        const std::string program = std::string(LUDO_BINARY_DIR) + "/ludo-server";
        const std::string address = "127.0.0.1:" + std::to_string(n.port);
        const std::string log = n.folder->path() + "/log";
        const std::string data = n.folder->path() + "/data";
        n.pid = ::fork();
        if (n.pid == 0) {
            std::FILE* out = std::freopen(log.c_str(), "w", stderr);
            (void)out;
            // The keys are settings every node shares, from the environment.
            ::setenv("LUDO_CLUSTER_KEY", std::string(64, 'c').c_str(), 1);
            ::setenv("LUDO_SIGNING_KEY", std::string(64, 'd').c_str(), 1);
            std::vector<std::string> args{program,
                                          "--listen",
                                          address,
                                          "--node-address",
                                          address,
                                          "--data",
                                          data,
                                          "--cluster",
                                          redisUrl_,
                                          "--cluster-prefix",
                                          prefix_,
                                          "--cluster-ttl",
                                          std::to_string(kTtlSeconds),
                                          "--threads",
                                          "2"};
            if (!store_.empty()) args.insert(args.end(), {"--store", store_});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            std::_Exit(127);
        }
        nodes_.push_back(std::move(n));
        (void)i;
    }
    static void kill(Node& n, int signal) {
        if (n.pid <= 0) return;
        ::kill(n.pid, signal);
        ::waitpid(n.pid, nullptr, 0);
        n.pid = 0;
    }

    platform::Device& device(const std::string& name, int node) {
        platform::DeviceConfig dc;
        dc.name = name;
        dc.seed = 1 + devices_.size();
        devices_.push_back(std::make_unique<platform::Device>(dc));
        services::net::LinkConfig link;
        link.port = nodes_[static_cast<std::size_t>(node)].port;
        services::net::connectToServer(*devices_.back(), link);
        return *devices_.back();
    }
    bool until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            for (auto& d : devices_) {
                d->step(nettest::kFrame);
                NetWorld::chat(*d).service();
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Signed in as a guest and connected to the room service, on its node.
    std::string online(platform::Device& d, const std::string& customId) {
        std::string id, token;
        NetWorld::backend(d).loginWithCustomId(nettest::kTitle, customId, true, [&](const platform::LoginResult& r) {
            EXPECT_TRUE(r.status.ok()) << r.status.message;
            id = r.playFabId;
        });
        EXPECT_TRUE(until([&] { return !id.empty(); }));
        NetWorld::backend(d).getRoomServiceToken(nettest::kRoomApp, [&](const platform::TokenResult& r) {
            EXPECT_TRUE(r.status.ok()) << r.status.message;
            token = r.token;
        });
        EXPECT_TRUE(until([&] { return !token.empty(); }));
        NetWorld::rooms(d).connect(NetWorld::roomSettings(id, token));
        EXPECT_TRUE(until([&] { return NetWorld::rooms(d).state() == platform::RoomClientState::ConnectedToMaster; }));
        return id;
    }
    // Connected to the chat service of its node with its room token.
    void chatOnline(platform::Device& d, const std::string& id) {
        std::string token;
        NetWorld::backend(d).getRoomServiceToken(nettest::kRoomApp,
                                                 [&](const platform::TokenResult& r) { token = r.token; });
        ASSERT_TRUE(until([&] { return !token.empty(); }));
        platform::ChatConnectSettings s;
        s.appId = nettest::kRoomApp;
        s.userId = id;
        s.authParameters = {{"username", id}, {"Token", token}};
        NetWorld::chat(d).connect(s);
        ASSERT_TRUE(until([&] { return NetWorld::chat(d).isConnected(); }));
    }
    std::string logOf(int node) {
        std::ifstream in(nodes_[static_cast<std::size_t>(node)].folder->path() + "/log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string redisUrl_, prefix_;
    std::string store_;  // the nodes' shared records (empty: each its own SQLite)
    std::vector<Node> nodes_;
    std::vector<std::unique_ptr<platform::Device>> devices_;
};

class RedisThreeNodes : public ClusterNodes {
protected:
    void SetUp() override {
        const char* state = std::getenv("LUDO_TEST_REDIS_STATE");
        ASSERT_NE(state, nullptr) << "run through ctest, which starts the test Redis";
        if (std::ifstream(std::string(state) + "/missing")) GTEST_SKIP() << firstLine(std::string(state) + "/missing");
        startNodes(3, firstLine(std::string(state) + "/address"));
    }
};

struct ChatHeard : platform::ChatListener {
    std::map<std::string, int> status;
    int disconnects = 0;
    void onDisconnected(const platform::ServiceStatus&) override { ++disconnects; }
    void onStatusUpdate(const std::string& user, int s, bool, const std::string&) override { status[user] = s; }
};

struct Failures : platform::RoomListener {
    std::vector<platform::ServiceErrorCode> random, join, create;
    void onJoinRandomFailed(const platform::ServiceStatus& s) override { random.push_back(s.code); }
    void onJoinRoomFailed(const platform::ServiceStatus& s) override { join.push_back(s.code); }
    void onCreateRoomFailed(const platform::ServiceStatus& s) override { create.push_back(s.code); }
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
    const std::string idc = online(c, "c");
    const std::string idd = online(d, "d");
    const std::string ide = online(e, "e");
    // Friends on different nodes see each other come online; D's chat goes with its session.
    ChatHeard hc, hd;
    NetWorld::chat(c).addListener(&hc);
    NetWorld::chat(d).addListener(&hd);
    chatOnline(c, idc);
    chatOnline(d, idd);
    chatOnline(e, ide);
    NetWorld::chat(c).addFriends({ide, idd});
    until([] { return false; }, 0.2);
    NetWorld::chat(e).setOnlineStatus(platform::ChatUserStatus::Online);
    ASSERT_TRUE(until([&] { return hc.status.count(ide); })) << logOf(1);
    EXPECT_EQ(hc.status[ide], platform::ChatUserStatus::Online);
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
    ASSERT_TRUE(until([&] { return hd.disconnects == 1; })) << "D's chat hears it must connect again";
    NetWorld::chat(d).reconnect();
    ASSERT_TRUE(until([&] { return NetWorld::chat(d).isConnected(); }));
    NetWorld::chat(d).setOnlineStatus(platform::ChatUserStatus::Online);  // now on C's node
    ASSERT_TRUE(until([&] { return hc.status[idd] == platform::ChatUserStatus::Online; }));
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
    void SetUp() override {
        script_ = std::string(LUDO_SOURCE_DIR) + "/scripts/test-redis";
        state_ = redisFolder_.path() + "/state";
        ASSERT_EQ(std::system((script_ + " start " + state_ + " >/dev/null").c_str()), 0);
        if (std::ifstream(state_ + "/missing")) GTEST_SKIP() << "redis-server is not installed";
        startNodes(1, firstLine(state_ + "/address"));
    }
    void TearDown() override {
        ClusterNodes::TearDown();
        std::system((script_ + " stop " + state_).c_str());
    }
    // Down: its process ends (the socket's folder stays); back: the same server on the same socket.
    void redisDown() {
        const pid_t pid = std::stoi(firstLine(state_ + "/pid"));
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(20ms);
    }
    void redisBack() { ASSERT_EQ(std::system((script_ + " restart " + state_).c_str()), 0); }

    app::headless::TempFolder redisFolder_{"ludo-redis-gone-"};
    std::string script_, state_;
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
class PostgresClusterChat : public RedisGone {
protected:
    void SetUp() override {
        std::string url;
        LUDO_NEED_POSTGRES(url);
        schema_ = std::make_unique<servicetest::PostgresSchema>(url);
        store_ = schema_->url();
        script_ = std::string(LUDO_SOURCE_DIR) + "/scripts/test-redis";
        state_ = redisFolder_.path() + "/state";
        ASSERT_EQ(std::system((script_ + " start " + state_ + " >/dev/null").c_str()), 0);
        if (std::ifstream(state_ + "/missing")) GTEST_SKIP() << "redis-server is not installed";
        startNodes(2, firstLine(state_ + "/address"));
    }
    void TearDown() override {
        RedisGone::TearDown();
        schema_.reset();
    }
    std::unique_ptr<servicetest::PostgresSchema> schema_;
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
