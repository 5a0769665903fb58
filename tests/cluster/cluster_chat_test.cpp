// Chat and the lobby across the nodes of a cluster that shares its records (one PostgreSQL schema,
// a Redis of the test's own): only friends watch each other's status, whichever node each is on.
#include <gtest/gtest.h>

#include "tests/cluster/cluster_nodes.h"
#include "tests/services/store_kinds.h"

namespace clustertest {
namespace {

class PostgresClusterNodes : public ClusterNodes {
protected:
    void SetUp() override {
        std::string url;
        LUDO_NEED_POSTGRES(url);
        schema_ = std::make_unique<servicetest::PostgresSchema>(url);
        store_ = schema_->url();
        ASSERT_TRUE(redis_.started());
        if (redis_.missing()) GTEST_SKIP() << "redis-server is not installed";
        startNodes(3, redis_.address());
    }
    void TearDown() override {
        ClusterNodes::TearDown();
        schema_.reset();
    }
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

    OwnRedis redis_;
    std::unique_ptr<servicetest::PostgresSchema> schema_;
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
}

}  // namespace
}  // namespace clustertest
