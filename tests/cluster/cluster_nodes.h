// Nodes of one cluster for the tests: ludo-server processes of the test, each with a data folder
// and log of its own, and devices that reach them; a Redis of a test's own, started and stopped by
// its pid.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "app/headless/temp_folder.h"
#include "tests/net/net_fixture.h"

namespace clustertest {

using namespace std::chrono_literals;
using nettest::NetWorld;

inline std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

inline uint16_t freePort() {
    asio::io_context io;
    asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
    return a.local_endpoint().port();
}

inline bool reachable(uint16_t port) {
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    std::error_code ec;
    s.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    return !ec;
}

// A Redis of the test's own (one it may stop and start again), on a Unix socket in a temporary folder.
class OwnRedis {
public:
    OwnRedis() {
        script_ = std::string(LUDO_SOURCE_DIR) + "/scripts/test-redis";
        state_ = folder_.path() + "/state";
        started_ = std::system((script_ + " start " + state_ + " >/dev/null").c_str()) == 0;
    }
    ~OwnRedis() { std::system((script_ + " stop " + state_ + " >/dev/null").c_str()); }
    bool started() const { return started_; }
    bool missing() const { return bool(std::ifstream(state_ + "/missing")); }
    std::string address() const { return firstLine(state_ + "/address"); }
    // Down: its process ends (the socket's folder stays); back: the same server on the same socket.
    void down() {
        const pid_t pid = std::stoi(firstLine(state_ + "/pid"));
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(20ms);
    }
    bool back() { return std::system((script_ + " restart " + state_).c_str()) == 0; }

private:
    app::headless::TempFolder folder_{"ludo-redis-own-"};
    std::string script_, state_;
    bool started_ = false;
};

inline constexpr int kTtlSeconds = 2;

// Nodes of one cluster, each a ludo-server process, and devices that reach them.
class ClusterNodes : public testing::Test {
protected:
    void startNodes(int count, const std::string& redisUrl) {
        redisUrl_ = redisUrl;
        prefix_ = "nodes-" + std::to_string(::getpid()) + ":";
        for (int i = 0; i < count; ++i) start(i);
        for (auto& n : nodes_) {
            bool up = false;
            // A loaded machine (and a node's first look at PostgreSQL) may take a few seconds.
            for (int i = 0; i < 600 && !(up = reachable(n.port)); ++i) std::this_thread::sleep_for(25ms);
            ASSERT_TRUE(up) << "node on port " << n.port << " did not start: " << firstLine(n.folder->path() + "/log");
        }
    }
    // Starts `count` nodes on the Redis that ctest starts for the suite; the test skips without redis-server.
    void startNodesOnTestRedis(int count) {
        const char* state = std::getenv("LUDO_TEST_REDIS_STATE");
        ASSERT_NE(state, nullptr) << "run through ctest, which starts the test Redis";
        if (std::ifstream(std::string(state) + "/missing")) GTEST_SKIP() << firstLine(std::string(state) + "/missing");
        startNodes(count, firstLine(std::string(state) + "/address"));
    }
    // Starts `count` nodes on a Redis of the test's own; the test skips without redis-server.
    void startNodes(int count, const OwnRedis& redis) {
        ASSERT_TRUE(redis.started());
        if (redis.missing()) GTEST_SKIP() << "redis-server is not installed";
        startNodes(count, redis.address());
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
        devices_.back()->setTraceSink([this, name](std::string_view line) { traces_[name].emplace_back(line); });
        services::net::LinkConfig link;
        link.port = nodes_[static_cast<std::size_t>(node)].port;
        services::net::connectToServer(*devices_.back(), link);
        return *devices_.back();
    }
    bool until(const std::function<bool()>& done, double seconds = 10) {
        return nettest::stepUntil(devices_, done, seconds);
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
    void chatOnline(platform::Device& d, const std::string& id) { nettest::chatOnline(devices_, d, id); }
    // A device `name` on `node`, signed in as `customId`, in the lobby of its node's room service.
    platform::Device& inLobby(const std::string& name, const std::string& customId, int node) {
        platform::Device& d = device(name, node);
        online(d, customId);
        NetWorld::rooms(d).joinLobby();
        EXPECT_TRUE(until([&] { return NetWorld::rooms(d).inLobby(); }));
        return d;
    }
    // Whether the device `name` wrote a trace line holding `text`.
    bool traced(const std::string& name, const std::string& text) const {
        const auto it = traces_.find(name);
        if (it == traces_.end()) return false;
        for (const auto& line : it->second)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string logOf(int node) {
        std::ifstream in(nodes_[static_cast<std::size_t>(node)].folder->path() + "/log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string redisUrl_, prefix_;
    std::string store_;  // the nodes' shared records (empty: each its own SQLite)
    std::vector<Node> nodes_;
    std::vector<std::unique_ptr<platform::Device>> devices_;
    std::map<std::string, std::vector<std::string>> traces_;
};

struct ChatHeard : platform::ChatListener {
    std::map<std::string, int> status;
    int disconnects = 0;
    void onDisconnected(const platform::ServiceStatus&) override { ++disconnects; }
    void onStatusUpdate(const std::string& user, int s, bool, const std::string&) override {
        status[user] = s;
        statuses.push_back(user + ":" + std::to_string(s));
    }
    void onChannelMessages(const std::string& channel, const std::vector<std::string>&,
                           const std::vector<std::string>& messages) override {
        for (const auto& m : messages) heard.push_back(channel + ":" + m);
    }
    std::vector<std::string> statuses;  // user:status, in order
    std::vector<std::string> heard;     // channel:message
};

struct Failures : platform::RoomListener {
    std::vector<platform::ServiceErrorCode> random, join, create;
    void onJoinRandomFailed(const platform::ServiceStatus& s) override { random.push_back(s.code); }
    void onJoinRoomFailed(const platform::ServiceStatus& s) override { join.push_back(s.code); }
    void onCreateRoomFailed(const platform::ServiceStatus& s) override { create.push_back(s.code); }
};

}  // namespace clustertest
