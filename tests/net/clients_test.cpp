// The network clients against a real server: records, rooms, events and chat behave as on the hub.
#include <gtest/gtest.h>

#include "net_fixture.h"

namespace {

using nettest::NetWorld;

// Three views of the records are checked in turn: a caller with no session, the owner writing, and
// another account reading by the owner's id.
TEST(NetClients, RecordsAreWrittenByTheirOwnerAndReadByOthers) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    bool refused = false;
    // A has not signed in yet, so the empty id has no account behind it and the refusal comes back
    // through the callback.
    NetWorld::backend(a).getUserData("", [&](const platform::UserDataResult& r) {
        refused = r.status.code == platform::ServiceErrorCode::NotSignedIn;
    });
    ASSERT_TRUE(w.until([&] { return refused; }));
    const std::string ida = w.signIn(a, "device-a");
    w.signIn(b, "device-b");
    ASSERT_FALSE(ida.empty());
    EXPECT_EQ(NetWorld::backend(a).playFabId(), ida);
    bool written = false;
    // The permission applies to a whole call, so the public and the private keys need separate
    // updates.
    NetWorld::backend(a).updateUserData({{"Coins", "5000"}, {"Secret", "x"}}, platform::UserDataPermission::Public,
                                        [&](const platform::ServiceStatus& s) { written = s.ok(); });
    NetWorld::backend(a).updateUserData({{"Hidden", "y"}}, platform::UserDataPermission::Private, nullptr);
    ASSERT_TRUE(w.until([&] { return written; }));
    platform::UserDataResult seen;
    bool read = false;
    NetWorld::backend(b).getUserData(ida, [&](const platform::UserDataResult& r) {
        seen = r;
        read = true;
    });
    ASSERT_TRUE(w.until([&] { return read; }));
    ASSERT_TRUE(seen.status.ok()) << seen.status.message;
    EXPECT_EQ(seen.data.at("Coins"), "5000");
    EXPECT_EQ(seen.data.count("Hidden"), 0u);  // private keys stay with their owner
}

TEST(NetClients, EventsArriveOnceInOrderStampedWithTheSenderAndNeverEchoed) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    w.online(a, "a");
    w.online(b, "b");
    nettest::RoomRecorder ra, rb;
    NetWorld::rooms(a).addListener(&ra);
    NetWorld::rooms(b).addListener(&rb);
    platform::RoomOptions options;
    options.maxPlayers = 2;
    NetWorld::rooms(a).createRoom("R1", options);
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(a).inRoom(); }));
    NetWorld::rooms(b).joinRoom("R1");
    // Waiting for A's notice, not just B's own join, proves that the server has B in the room
    // before A raises events. The recorder writes the player's name, which here equals the user
    // id.
    ASSERT_TRUE(w.until([&] { return ra.has("entered " + NetWorld::rooms(b).userId()); }));
    EXPECT_TRUE(rb.has("joined"));
    const int actorA = NetWorld::rooms(a).localActorNumber();
    // All the events are raised without a frame in between, so they queue up and go out as one
    // burst, "0;0" to "999;0".
    for (int i = 0; i < 1000; ++i) NetWorld::rooms(a).raiseEvent(50, std::to_string(i) + ";0");
    ASSERT_TRUE(w.until([&] { return rb.events.size() >= 1000; }));
    // The wait above ends as soon as 1000 events are in. These extra frames give a late duplicate
    // time to arrive, which would make the exact count below fail.
    w.frames(5);
    ASSERT_EQ(rb.events.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(rb.events[i].content, platform::EventContent(std::to_string(i) + ";0")) << i;
        EXPECT_EQ(rb.events[i].senderActor, actorA);
    }
    EXPECT_TRUE(ra.events.empty());
}

TEST(NetClients, ChatPrivateMessagesReachTheTargetAndTheSender) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    const std::string ida = w.signIn(a, "a");
    const std::string idb = w.signIn(b, "b");
    struct Rec : platform::ChatListener {
        std::vector<std::string> got;
        bool connected = false;
        void onConnected() override { connected = true; }
        void onPrivateMessage(const std::string& sender, const std::string& message) override {
            got.push_back(sender + ":" + message);
        }
    } recA, recB;
    NetWorld::chat(a).addListener(&recA);
    NetWorld::chat(b).addListener(&recB);
    // Chat takes the same identity as the rooms: the account id as user and username, with a token
    // issued for the room app. Both devices must therefore be signed in before this loop.
    for (auto* d : {&a, &b}) {
        platform::ChatConnectSettings s;
        s.appId = nettest::kRoomApp;
        s.userId = NetWorld::backend(*d).playFabId();
        s.authParameters = {{"username", s.userId}, {"Token", w.roomToken(*d)}};
        NetWorld::chat(*d).connect(s);
    }
    // The predicate runs before each frame, so calling service() inside it pumps both chat clients
    // once per round while the frames move the network.
    ASSERT_TRUE(w.until([&] {
        NetWorld::chat(a).service();
        NetWorld::chat(b).service();
        return recA.connected && recB.connected;
    }));
    NetWorld::chat(a).sendPrivateMessage(idb, "INVITE_TO_PLAY_PRIVATE;Ann;500;12345678");
    ASSERT_TRUE(w.until([&] {
        NetWorld::chat(a).service();
        return !recB.got.empty() && !recA.got.empty();
    }));
    EXPECT_EQ(recB.got.front(), ida + ":INVITE_TO_PLAY_PRIVATE;Ann;500;12345678");
    // The sender's own copy carries the sender's id, not the target's, so both sides record the
    // identical "sender:message" text.
    EXPECT_EQ(recA.got.front(), recB.got.front());
}

// The fixture's server is already running on its real port. Only the port that later devices copy
// is changed, so this must come before addDevice.
TEST(NetClients, AnUnreachableServerFailsEveryCallWithUnavailable) {
    NetWorld w;
    w.config.port = 1;  // nothing listens there
    auto& a = w.addDevice("A");
    nettest::RoomRecorder ra;
    NetWorld::rooms(a).addListener(&ra);
    platform::ServiceStatus status;
    bool done = false;
    NetWorld::backend(a).loginWithCustomId(nettest::kTitle, "a", true, [&](const platform::LoginResult& r) {
        status = r.status;
        done = true;
    });
    // The room connection is started while the login is still pending, so one unreachable server
    // has to fail both.
    NetWorld::rooms(a).connect(NetWorld::roomSettings("x", "y"));
    ASSERT_TRUE(w.until([&] { return done; }, 10));
    EXPECT_EQ(status.code, platform::ServiceErrorCode::Unavailable);
    EXPECT_NE(status.message.find("Cannot reach the server"), std::string::npos) << status.message;
    // No further wait happens here, so the room notice must have arrived by the time the login
    // callback has run.
    EXPECT_TRUE(ra.has("disconnected 3"));  // ServerShutdown: the connection-lost path
}

}  // namespace
