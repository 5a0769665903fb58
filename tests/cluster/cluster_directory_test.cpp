// The cluster's directory against a real Redis (started by ctest, see scripts/test-redis): seats,
// codes and lists shared by several nodes, node liveness, inboxes, and a Redis that goes away.
#include "server/cluster/cluster_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "server/cluster/node_inbox.h"

using namespace server::cluster;
using namespace std::chrono_literals;

namespace {

// The newline is dropped, so an address can go to the parser as read. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Every test keeps its keys under a prefix of its own, so that they share one Redis side by side.
std::string freshPrefix() {
    // The pid keeps apart test processes running at the same time, the counter the tests within
    // one process: process 4711 gets "t4711-0:", then "t4711-1:".
    static std::atomic<int> counter{0};
    return "t" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ":";
}

// The prefix is drawn once per test in SetUp and handed to each directory that node() makes, so
// the nodes of one test see the same keys and two tests never do.
class RedisCluster : public testing::Test {
protected:
    void SetUp() override {
        const char* state = std::getenv("LUDO_TEST_REDIS_STATE");
        ASSERT_NE(state, nullptr) << "run through ctest, which starts the test Redis";
        // The marker file's existence decides, its first line only gives the reason. A skip in
        // SetUp also keeps the test body from running.
        if (std::ifstream(std::string(state) + "/missing")) GTEST_SKIP() << readFile(std::string(state) + "/missing");
        std::string error;
        ASSERT_TRUE(parseRedisAddress(readFile(std::string(state) + "/address"), redis_, error)) << error;
        prefix_ = freshPrefix();
    }

    // The node is announced once before it is returned, and nothing here repeats that: a node with
    // a ttl of 1s counts as dead a second later unless the test announces it again. EXPECT is used
    // because ASSERT cannot return from a function that has a value to return.
    std::unique_ptr<ClusterDirectory> node(const std::string& id, std::chrono::seconds ttl = 10s) {
        auto d = std::make_unique<ClusterDirectory>(redis_, NodeIdentity{id, id + ".example:7450"}, ttl, prefix_);
        std::string error;
        EXPECT_TRUE(d->announce(error)) << error;
        return d;
    }

    RedisAddress redis_;
    std::string prefix_;
};

TEST_F(RedisCluster, SeatsOfAnOpenRoomAreHandedOutOnceAcrossNodes) {
    auto a = node("a");
    auto b = node("b");
    std::string error;
    ASSERT_TRUE(a->openRoom("m2-500", "room-1", 3, 4, error)) << error;
    // Three of the room's four places are offered, so three claims succeed and the fourth finds
    // nothing. The claim is made on b yet names a, the node that holds the room and where the
    // player has to go.
    for (int i = 0; i < 3; ++i) {
        std::optional<SeatClaim> seat = b->claimSeat("m2-500", error);
        ASSERT_TRUE(seat) << error;
        EXPECT_EQ(seat->room, "room-1");
        EXPECT_EQ(seat->node.id, "a");
        EXPECT_EQ(seat->node.address, "a.example:7450");
    }
    EXPECT_FALSE(b->claimSeat("m2-500", error));
    EXPECT_EQ(error, "");  // no free seat is not a failure
    EXPECT_FALSE(b->claimSeat("m4-500", error)) << "another matching key has rooms of its own";

    // A player who leaves before the start gives the seat back; a closed room gives none.
    ASSERT_TRUE(a->releaseSeat("room-1", error));
    ASSERT_TRUE(b->claimSeat("m2-500", error));
    // The seat claimed just above goes back first, so that the room has one free when it closes.
    // Otherwise the refused claim below would only show a full room.
    ASSERT_TRUE(a->releaseSeat("room-1", error));
    ASSERT_TRUE(a->closeRoom("room-1", error));
    EXPECT_FALSE(b->claimSeat("m2-500", error));
}

// Each of the 10000 rounds has a matching key and a room of its own with a single free seat, so a
// result in one round cannot hide or cause one in another.
TEST_F(RedisCluster, TwoNodesRacingForTheLastSeatNeverBothGetIt) {
    constexpr int rounds = 10000;
    auto a = node("a");
    auto b = node("b");
    std::string error;
    for (int i = 0; i < rounds; ++i)
        ASSERT_TRUE(a->openRoom("m" + std::to_string(i), "race-" + std::to_string(i), 1, 4, error)) << error;
    // A full room's four seats, raced for by two nodes claiming three each.
    ASSERT_TRUE(a->openRoom("full", "four", 4, 4, error));

    // Both threads count into the same slots, hence the atomics: 1 is right, 0 means the seat was
    // lost, 2 that it was handed out twice.
    std::vector<std::atomic<int>> winners(rounds);
    std::atomic<int> fullSeats{0};
    // Each thread works through its own directory and its own error string; they meet only in
    // Redis and in the counters.
    auto race = [&](ClusterDirectory& d) {
        std::string e;
        for (int i = 0; i < rounds; ++i)
            if (d.claimSeat("m" + std::to_string(i), e)) ++winners[i];
        // Two nodes with three claims each make six tries for four seats, so two must come away
        // empty.
        for (int i = 0; i < 3; ++i)
            if (d.claimSeat("full", e)) ++fullSeats;
    };
    std::thread one([&] { race(*a); });
    std::thread two([&] { race(*b); });
    one.join();
    two.join();
    int wrong = 0;
    // Each comparison adds 0 or 1, so a seat given to nobody and one given twice both count as one
    // wrong round.
    for (int i = 0; i < rounds; ++i) wrong += winners[i] != 1;
    EXPECT_EQ(wrong, 0) << "rounds in which the last seat went to no node or to both";
    EXPECT_EQ(fullSeats, 4) << "a room of four never holds five";
}

TEST_F(RedisCluster, APrivateCodeTakenOnOneNodeIsTakenOnEvery) {
    auto a = node("a");
    auto b = node("b");
    std::string error;
    EXPECT_EQ(a->reserveCode("12345678", error), CodeReservation::Reserved) << error;
    EXPECT_EQ(b->reserveCode("12345678", error), CodeReservation::Taken);
    EXPECT_EQ(a->reserveCode("12345678", error), CodeReservation::Taken) << "the holder cannot take it twice";
    std::optional<NodeIdentity> holder = b->nodeOfCode("12345678", error);
    ASSERT_TRUE(holder) << error;
    EXPECT_EQ(holder->id, "a");
    // An empty result with an empty error means that nobody holds the code; a failed call would
    // leave a message in error.
    EXPECT_FALSE(b->nodeOfCode("87654321", error));
    EXPECT_EQ(error, "");

    // True says that the call went through, not that the code was freed, which is why the next
    // line tries to reserve it.
    ASSERT_TRUE(b->releaseCode("12345678", error));  // not b's to release: nothing changes
    EXPECT_EQ(b->reserveCode("12345678", error), CodeReservation::Taken);
    ASSERT_TRUE(a->releaseCode("12345678", error));
    EXPECT_EQ(b->reserveCode("12345678", error), CodeReservation::Reserved);
}

// The last placement wins, and a removal takes effect only while the user is still placed on the
// node that asks for it. The two nodes' calls may therefore arrive in this order without losing
// the user.
TEST_F(RedisCluster, UsersAreFoundOnTheirNode) {
    auto a = node("a");
    auto b = node("b");
    std::string error;
    ASSERT_TRUE(a->placeUser("ann", error));
    std::optional<NodeIdentity> where = b->nodeOfUser("ann", error);
    ASSERT_TRUE(where) << error;
    EXPECT_EQ(where->id, "a");
    ASSERT_TRUE(b->placeUser("ann", error));   // moved to b
    ASSERT_TRUE(a->removeUser("ann", error));  // a's late goodbye must not remove b's place
    where = a->nodeOfUser("ann", error);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->id, "b");
}

TEST_F(RedisCluster, ADeadNodesRoomsCodesAndListingsLeaveWithinItsTimeToLive) {
    // Only a gets the short time to live; b keeps the default 10s. The 1.2s sleep below outlasts a
    // and leaves b alive.
    auto a = node("a", 1s);
    auto b = node("b");
    std::string error;
    ASSERT_TRUE(a->openRoom("m2-500", "room-a", 3, 4, error));
    ASSERT_TRUE(a->listRoom("room-a", "{\"m\":\"m2-500\"}", error));
    ASSERT_TRUE(b->listRoom("room-b", "{}", error));
    ASSERT_EQ(a->reserveCode("11112222", error), CodeReservation::Reserved);
    auto listed = b->listedRooms(error);
    ASSERT_TRUE(listed) << error;
    EXPECT_EQ(listed->size(), 2u);
    EXPECT_EQ(listed->at("room-a"), "{\"m\":\"m2-500\"}");

    // a stops announcing itself (killed): within its time to live nothing of it is handed out.
    std::this_thread::sleep_for(1200ms);
    EXPECT_FALSE(b->claimSeat("m2-500", error));
    listed = b->listedRooms(error);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->size(), 1u);
    EXPECT_TRUE(listed->count("room-b"));
    EXPECT_EQ(b->reserveCode("11112222", error), CodeReservation::Reserved);
    auto nodes = b->liveNodes(error);
    ASSERT_TRUE(nodes) << error;
    ASSERT_EQ(nodes->size(), 1u);
    EXPECT_EQ(nodes->front().id, "b");
}

// A node that counted as dead for a while (a cut link) and beats again: Redis did not know it, and
// what it still holds goes back — its rooms are found again, its codes are its own again, what it
// gave up meanwhile stays gone; a code another node took meanwhile stays that node's and is named.
TEST_F(RedisCluster, ANodeForgottenByRedisPutsBackWhatItHolds) {
    auto a = node("a", 1s);
    auto b = node("b");
    std::string error;
    bool known = false;
    // node() has already announced a, so this second beat finds it known.
    ASSERT_TRUE(a->announce(error, &known));
    EXPECT_TRUE(known);
    ASSERT_TRUE(a->openRoom("m2-500", "room-a", 1, 2, error));
    ASSERT_TRUE(a->openRoom("m2-500", "room-gone", 1, 2, error));
    ASSERT_TRUE(a->listRoom("room-a", "{}", error));
    ASSERT_EQ(a->reserveCode("55556666", error), CodeReservation::Reserved);
    ASSERT_EQ(a->reserveCode("77778888", error), CodeReservation::Reserved);
    std::this_thread::sleep_for(1200ms);
    EXPECT_FALSE(b->claimSeat("m2-500", error));  // drops a's rooms
    EXPECT_EQ(b->listedRooms(error)->size(), 0u);
    // b takes one of a's two codes while a counts as dead. This is the one that restore must
    // report as lost; the other is free for a to take back.
    ASSERT_EQ(b->reserveCode("77778888", error), CodeReservation::Reserved);
    // Redis has already dropped this room, but a still has to forget it, or restore would put it
    // back.
    ASSERT_TRUE(a->closeRoom("room-gone", error));

    // An announcement that finds the node unknown is the signal to call restore.
    ASSERT_TRUE(a->announce(error, &known));
    EXPECT_FALSE(known);
    std::vector<std::string> lost;
    // A code lost to another node is reported in the list and does not make the call fail.
    ASSERT_TRUE(a->restore(lost, error)) << error;
    EXPECT_EQ(lost, std::vector<std::string>{"77778888"});
    // Each room had one free seat, so one claim uses up room-a. The next would succeed only if
    // room-gone had come back too.
    const auto seat = b->claimSeat("m2-500", error);
    ASSERT_TRUE(seat) << error;
    EXPECT_EQ(seat->room, "room-a");
    EXPECT_FALSE(b->claimSeat("m2-500", error)) << "a room given up meanwhile came back";
    EXPECT_EQ(b->reserveCode("55556666", error), CodeReservation::Taken);
    EXPECT_EQ(b->nodeOfCode("77778888", error)->id, "b");
    EXPECT_EQ(b->listedRooms(error)->count("room-a"), 1u);
}

// Both nodes have the default 10s to live and nothing sleeps here, so a's entries vanish through
// withdraw and not by running out.
TEST_F(RedisCluster, AWithdrawnNodeLeavesAtOnce) {
    auto a = node("a");
    auto b = node("b");
    std::string error;
    ASSERT_TRUE(a->openRoom("m4-100", "room-a", 2, 4, error));
    ASSERT_TRUE(a->listRoom("room-a", "{}", error));
    ASSERT_EQ(a->reserveCode("33334444", error), CodeReservation::Reserved);
    ASSERT_TRUE(a->withdraw(error)) << error;
    EXPECT_FALSE(b->claimSeat("m4-100", error));
    EXPECT_TRUE(b->listedRooms(error)->empty());
    EXPECT_EQ(b->reserveCode("33334444", error), CodeReservation::Reserved);
}

TEST_F(RedisCluster, AMessageReachesTheOtherNodesInbox) {
    auto a = node("a");
    auto b = node("b");
    std::mutex mutex;
    std::vector<std::string> heard;
    // The callback runs while the test thread waits in its loops, so the list is shared between
    // threads and guarded by the mutex.
    NodeInbox inbox(redis_, b->inboxChannel("b"), [&](const std::string& payload) {
        std::lock_guard lock(mutex);
        heard.push_back(payload);
    });
    // Redis keeps no published message for later subscribers, so one sent before the subscription
    // stands would be lost. The wait is at most 200 times 10ms, about 2s.
    for (int i = 0; i < 200 && !inbox.subscribed(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(inbox.subscribed());
    std::string error;
    long long delivered = 0;
    // The length is given because the text holds a zero byte: 4 + 1 + 6 = 11. Without it the
    // string would end after "chat".
    std::string binary("chat\0to ann", 11);
    ASSERT_TRUE(a->sendToNode("b", binary, delivered, error)) << error;
    EXPECT_EQ(delivered, 1);
    // A node without a listener is no error: the call succeeds and the count of receivers is 0.
    ASSERT_TRUE(a->sendToNode("c", "nobody listens", delivered, error));
    EXPECT_EQ(delivered, 0);
    for (int i = 0; i < 200; ++i) {
        {
            // The lock ends with the inner block, before the sleep; held through it, it would keep
            // the callback from adding the message.
            std::lock_guard lock(mutex);
            if (!heard.empty()) break;
        }
        std::this_thread::sleep_for(10ms);
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.front(), binary);
}

TEST(RedisAddressTest, AcceptsTheTwoFormsAndNamesTheFixOtherwise) {
    struct Case {
        const char* text;
        bool ok;
        const char* described;
    };
    // A missing port becomes 6379, and the brackets of an IPv6 host are not shown again. Ports run
    // from 1 to 65535 in plain digits, so "+5" is refused, as are a user name, an open bracket and
    // a relative socket path.
    const Case cases[] = {
        {"redis://127.0.0.1:6380", true, "redis://127.0.0.1:6380"},
        {"redis://cache.internal", true, "redis://cache.internal:6379"},
        {"redis://[::1]:7000/", true, "redis://::1:7000"},
        {"unix:/run/redis/redis.sock", true, "unix:/run/redis/redis.sock"},
        {"unix:relative.sock", false, ""},
        {"redis://host:0", false, ""},
        {"redis://host:65536", false, ""},
        {"redis://host:+5", false, ""},
        {"redis://:6379", false, ""},
        {"redis://user@host:6379", false, ""},
        {"redis://[::1", false, ""},
        {"http://host:6379", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        RedisAddress a;
        std::string error;
        EXPECT_EQ(parseRedisAddress(c.text, a, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a.describe(), c.described) << c.text;
        } else {
            EXPECT_NE(error.find("redis://HOST:PORT"), std::string::npos) << c.text << ": " << error;
        }
    }
}

TEST(RedisDown, CallsFailWithAClearErrorAndRecoverWhenRedisReturns) {
    // An array and not a pointer to a literal, since mkdtemp writes the chosen name over the X's.
    char folder[] = "/tmp/ludo-redis-down.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string state = std::string(folder) + "/state";
    const std::string script = std::string(LUDO_SOURCE_DIR) + "/scripts/test-redis";
    ASSERT_EQ(std::system((script + " start " + state + " >/dev/null").c_str()), 0);
    if (std::ifstream(state + "/missing")) GTEST_SKIP() << "redis-server is not installed";
    RedisAddress redis;
    std::string error;
    ASSERT_TRUE(parseRedisAddress(readFile(state + "/address"), redis, error));

    // No prefix is passed: this Redis belongs to the test alone.
    ClusterDirectory a(redis, {"a", "a:1"}, 10s);
    std::atomic<int> heard{0};
    NodeInbox inbox(redis, a.inboxChannel("a"), [&](const std::string&) { ++heard; });
    ASSERT_TRUE(a.announce(error)) << error;
    ASSERT_TRUE(a.openRoom("m", "r", 1, 4, error));

    ASSERT_EQ(std::system((script + " restart " + state).c_str()), 0);  // nothing saved: it comes back empty
    // The first call after the restart may find the old connection broken; the next reconnects.
    if (!a.announce(error)) {
        EXPECT_NE(error.find("Redis at unix:"), std::string::npos) << error;
    }
    // This call has to succeed whether or not the one above did, and it makes a known to the
    // emptied Redis again.
    ASSERT_TRUE(a.announce(error)) << error;
    EXPECT_FALSE(a.claimSeat("m", error)) << "the restarted Redis holds no rooms";
    // The inbox has a connection of its own, so a's reconnecting says nothing about it; it gets up
    // to 3s.
    for (int i = 0; i < 300 && !inbox.subscribed(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(inbox.subscribed()) << "the inbox subscribes again by itself";
    long long delivered = 0;
    ASSERT_TRUE(a.sendToNode("a", "hello", delivered, error));
    for (int i = 0; i < 200 && heard == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(heard, 1);

    std::system((script + " stop " + state).c_str());
    // The order matters: the first call fails on the connection still open, the second on trying
    // to open a new one, and the messages differ.
    EXPECT_FALSE(a.announce(error));  // the open connection breaks: "stopped answering"
    EXPECT_EQ(error.rfind("Redis at unix:", 0), 0u) << error;
    EXPECT_FALSE(a.announce(error));
    EXPECT_NE(error.find("cannot be reached"), std::string::npos) << error;
    std::system(("rm -rf " + std::string(folder)).c_str());
}

}  // namespace
