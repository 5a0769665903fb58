// Three ludo-server nodes of one cluster, each in a network namespace of this test's own making
// (scripts/test-cluster-net: a bridge, veth pairs), with one Redis on the bridge and one PostgreSQL
// of the test's own (scripts/test-redis, scripts/test-postgres, stopped by their pid), and devices
// in this process that reach the nodes over the bridge. A node's traffic can be cut on its own
// (nftables in its namespace), a node killed and started again.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/temp_folder.h"
#include "platform/chat.h"
#include "platform/device.h"
#include "platform/rooms.h"

namespace clusternet {

inline constexpr int kTtlSeconds = 2;
inline constexpr uint16_t kNodePort = 7450;  // every node has an address of its own

std::string firstLine(const std::string& path);
std::string fileText(const std::string& path);

// The refusals a device hears (with nettest::RoomRecorder for the rest).
struct Refusals : platform::RoomListener {
    std::vector<platform::ServiceErrorCode> random, join, create;
    void onJoinRandomFailed(const platform::ServiceStatus& s) override { random.push_back(s.code); }
    void onJoinRoomFailed(const platform::ServiceStatus& s) override { join.push_back(s.code); }
    void onCreateRoomFailed(const platform::ServiceStatus& s) override { create.push_back(s.code); }
};

struct ChatHeard : platform::ChatListener {
    std::map<std::string, int> status;
    std::vector<std::string> messages;  // "sender:message"
    void onStatusUpdate(const std::string& user, int s, bool, const std::string&) override { status[user] = s; }
    void onPrivateMessage(const std::string& sender, const std::string& message) override {
        messages.push_back(sender + ":" + message);
    }
};

class NamespacedCluster : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Node {
        std::string ns, host;
        std::unique_ptr<app::headless::TempFolder> folder;
        pid_t pid = 0;
    };

    // Starts node i (0..2) in its namespace and waits until it listens.
    void startNode(int i);
    void killNode(int i, int signal);
    std::string address(int i) const {
        return nodes_[static_cast<std::size_t>(i)].host + ":" + std::to_string(kNodePort);
    }
    std::string logOf(int i) const;
    bool logged(int i, const std::string& part) const { return logOf(i).find(part) != std::string::npos; }

    // Whether `program` is installed; the test skips without it (fails when CI=true).
    bool have(const std::string& program);
    // Every packet of node i to Redis dropped in its namespace (as a broken link would), and back.
    void cutFromRedis(int i);
    void healFromRedis(int i);
    void restartRedis();
    // HAProxy in TCP mode on the bridge, in front of the three nodes (a player's connections go to
    // one live node; a dead node is out of the rotation within a second); its port.
    uint16_t startFrontDoor();
    // PostgreSQL stopped at once (as a crash would) and started again on the same data.
    void restartPostgres();

    // A device whose link reaches HOST:PORT.
    platform::Device& device(const std::string& name, const std::string& host, uint16_t port = kNodePort);
    platform::Device& device(const std::string& name, int node) {
        return device(name, nodes_[static_cast<std::size_t>(node)].host);
    }
    void dropDevice(platform::Device& d);
    bool until(const std::function<bool()>& done, double seconds = 10);
    void idle(double seconds) {
        until([] { return false; }, seconds);
    }
    // Signed in as a guest (the same custom id is the same account on every node) and connected to
    // the room service; "" when it could not.
    std::string online(platform::Device& d, const std::string& customId);
    void chatOnline(platform::Device& d, const std::string& id);

    // Redis as the nodes see it (its command line tool on the same address).
    std::string redis(const std::string& command) const;
    // Whether `room` is among the open rooms of matching key `m` (its node publishes it a moment
    // after the room is made).
    bool openFor(const std::string& m, const std::string& room) const {
        return redis("ZRANGE " + prefix_ + "open:" + m + " 0 -1").find(room) != std::string::npos;
    }

    std::string scripts_, redisUrl_, redisHost_, redisPort_, postgresUrl_, prefix_;
    std::vector<Node> nodes_;
    std::vector<std::unique_ptr<platform::Device>> devices_;
    app::headless::TempFolder state_{"ludo-cluster-net-"};
    bool netUp_ = false, redisUp_ = false, postgresUp_ = false;
    pid_t frontDoor_ = 0;
};

}  // namespace clusternet
