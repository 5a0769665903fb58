// The network clients against a real server: records, rooms, events and chat behave as on the hub.
#include <gtest/gtest.h>

#include "net_fixture.h"

namespace {

using nettest::NetWorld;

TEST(NetClients, RecordsAreWrittenByTheirOwnerAndReadByOthers) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    bool refused = false;
    NetWorld::backend(a).getUserData("", [&](const platform::UserDataResult& r) {
        refused = r.status.code == platform::ServiceErrorCode::NotSignedIn;
    });
    ASSERT_TRUE(w.until([&] { return refused; }));
    const std::string ida = w.signIn(a, "device-a");
    w.signIn(b, "device-b");
    ASSERT_FALSE(ida.empty());
    EXPECT_EQ(NetWorld::backend(a).playFabId(), ida);
    bool written = false;
    NetWorld::backend(a).updateUserData({{"TotalEarnings", "5000"}, {"Secret", "x"}},
                                        platform::UserDataPermission::Public,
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
    EXPECT_EQ(seen.data.at("TotalEarnings"), "5000");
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

// Matchmaking as the lobby does it: a random join by the "m" property fails until a room with it
// exists, the lobby lists the room with its listed properties only, and the second player meets
// the first.
TEST(NetClients, MatchmakingMeetsTwoPlayersOfTheSameKeyOverTheNetwork) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    w.online(a, "a");
    const std::string idb = w.online(b, "b");
    nettest::RoomRecorder ra, rb;
    struct Failed : platform::RoomListener {
        int random = 0;
        void onJoinRandomFailed(const platform::ServiceStatus&) override { ++random; }
    } fa;
    NetWorld::rooms(a).addListener(&ra);
    NetWorld::rooms(a).addListener(&fa);
    NetWorld::rooms(b).addListener(&rb);
    const platform::RoomProperties key{{"m", std::string("Classic-FourPlayer-500")}};
    NetWorld::rooms(a).joinRandomRoom(key);
    ASSERT_TRUE(w.until([&] { return fa.random == 1; }));
    platform::RoomOptions options;
    options.maxPlayers = 4;
    options.customProperties = {
        {"m", std::string("Classic-FourPlayer-500")}, {"fp", int32_t{2}}, {"bt", std::string("1,2,3;2.0,2.1,2.2")}};
    options.lobbyProperties = {"m", "v"};
    NetWorld::rooms(a).createRoom("", options);
    ASSERT_TRUE(w.until([&] { return ra.has("created") && ra.has("joined"); }));
    const std::string name = NetWorld::rooms(a).currentRoom()->name;
    EXPECT_FALSE(name.empty());  // the service named it
    ASSERT_TRUE(w.until([&] {
        const auto& list = NetWorld::rooms(b).roomList();
        return list.size() == 1 && list[0].name == name;
    }));
    EXPECT_EQ(NetWorld::rooms(b).roomList()[0].customProperties, key);                  // "fp" and "bt" are not listed
    NetWorld::rooms(b).joinRandomRoom({{"m", std::string("Classic-FourPlayer-100")}});  // another stake
    NetWorld::rooms(b).joinRandomRoom(key);
    ASSERT_TRUE(w.until([&] { return rb.has("joined"); }));
    EXPECT_EQ(NetWorld::rooms(b).currentRoom()->name, name);
    EXPECT_EQ(NetWorld::rooms(b).currentRoom()->customProperties.at("fp"), platform::RoomPropertyValue(int32_t{2}));
    EXPECT_FALSE(NetWorld::rooms(b).isMasterClient());
    ASSERT_TRUE(w.until([&] { return ra.has("entered " + idb); }));
    NetWorld::rooms(a).setRoomOpen(false);
    NetWorld::rooms(a).setRoomVisible(false);
    ASSERT_TRUE(w.until([&] { return !NetWorld::rooms(b).currentRoom()->isOpen; }));
    NetWorld::rooms(a).leaveRoom();
    ASSERT_TRUE(w.until([&] { return rb.has("master " + idb); }));
    EXPECT_TRUE(NetWorld::rooms(b).isMasterClient());
}

// Private messages go between friends only (an invitation goes to a friend), and only a friend's
// status may be watched; the sender hears its own message back.
TEST(NetClients, ChatPrivateMessagesAndStatusReachAFriendButNoStranger) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    const std::string ida = w.signIn(a, "a");
    const std::string idb = w.signIn(b, "b");
    struct Rec : platform::ChatListener {
        std::vector<std::string> got;
        bool connected = false;
        std::vector<std::string> statuses;
        void onConnected() override { connected = true; }
        void onStatusUpdate(const std::string& user, int, bool, const std::string&) override {
            statuses.push_back(user);
        }
        void onPrivateMessage(const std::string& sender, const std::string& message) override {
            got.push_back(sender + ":" + message);
        }
    } recA, recB;
    NetWorld::chat(a).addListener(&recA);
    NetWorld::chat(b).addListener(&recB);
    for (auto* d : {&a, &b}) {
        platform::ChatConnectSettings s;
        s.appId = nettest::kRoomApp;
        s.userId = NetWorld::backend(*d).playFabId();
        s.authParameters = {{"username", s.userId}, {"Token", w.roomToken(*d)}};
        NetWorld::chat(*d).connect(s);
    }
    ASSERT_TRUE(w.until([&] {
        NetWorld::chat(a).service();
        NetWorld::chat(b).service();
        return recA.connected && recB.connected;
    }));
    // A stranger's message goes nowhere, a stranger's status is not shown, and the sender hears why.
    NetWorld::chat(b).setOnlineStatus(platform::ChatUserStatus::Online);
    NetWorld::chat(a).sendPrivateMessage(idb, "hello stranger");
    NetWorld::chat(a).addFriends({idb});
    ASSERT_TRUE(w.until([&] {
        NetWorld::chat(a).service();
        NetWorld::chat(b).service();
        return w.logged("its target is not a friend of the sender") && w.logged("status watches of a session");
    }));
    w.frames(10);
    EXPECT_TRUE(recB.got.empty());
    EXPECT_TRUE(recA.got.empty());
    EXPECT_TRUE(recA.statuses.empty());
    for (const char* why : {"Private messages go only to your friends", "Only your friends' status can be watched"}) {
        bool told = false;
        for (const auto& l : w.traces["A"]) told = told || l.find(why) != std::string::npos;
        EXPECT_TRUE(told) << why;
    }
    // Once B is A's friend, the invitation reaches B (the store is asked again at once).
    bool added = false;
    NetWorld::backend(a).addFriend(idb, [&](const platform::ServiceStatus& st) { added = st.ok(); });
    ASSERT_TRUE(w.until([&] { return added; }));
    NetWorld::chat(a).sendPrivateMessage(idb, "INVITE_TO_PLAY_PRIVATE;Ann;500;12345678");
    ASSERT_TRUE(w.until([&] {
        NetWorld::chat(a).service();
        return !recB.got.empty() && !recA.got.empty();
    }));
    EXPECT_EQ(recB.got.front(), ida + ":INVITE_TO_PLAY_PRIVATE;Ann;500;12345678");
    EXPECT_EQ(recA.got.front(), recB.got.front());
    NetWorld::chat(a).addFriends({idb});
    ASSERT_TRUE(w.until([&] {
        NetWorld::chat(a).service();
        return !recA.statuses.empty();
    }));
    EXPECT_EQ(recA.statuses.front(), idb);
}

// E-mail accounts over the server (their passwords are hashed off the server's loop): registered,
// signed in, refused on a wrong password, and an address registered by two devices at once goes to
// exactly one of them.
TEST(NetClients, EmailAccountsRegisterAndSignInAndOneAddressGoesToOneDevice) {
    NetWorld w;
    auto& a = w.addDevice("A");
    auto& b = w.addDevice("B");
    std::vector<platform::LoginResult> registered;
    for (platform::Device* d : {&a, &b})
        NetWorld::backend(*d).registerWithEmail(nettest::kTitle, "dee@example.com", "secret6", "",
                                                [&](const platform::LoginResult& r) { registered.push_back(r); });
    ASSERT_TRUE(w.until([&] { return registered.size() == 2; }));
    const int made = registered[0].status.ok() + registered[1].status.ok();
    ASSERT_EQ(made, 1);
    const auto& taken = registered[0].status.ok() ? registered[1] : registered[0];
    EXPECT_EQ(taken.status.code, platform::ServiceErrorCode::AlreadyExists) << taken.status.message;
    const std::string id = registered[0].status.ok() ? registered[0].playFabId : registered[1].playFabId;

    std::vector<platform::LoginResult> signedIn;
    for (const char* password : {"secret6", "secret7"})
        NetWorld::backend(b).loginWithEmail(nettest::kTitle, "dee@example.com", password,
                                            [&](const platform::LoginResult& r) { signedIn.push_back(r); });
    ASSERT_TRUE(w.until([&] { return signedIn.size() == 2; }));
    const auto& right = signedIn[0].status.ok() ? signedIn[0] : signedIn[1];
    const auto& wrong = signedIn[0].status.ok() ? signedIn[1] : signedIn[0];
    EXPECT_EQ(right.playFabId, id);
    EXPECT_EQ(wrong.status.code, platform::ServiceErrorCode::InvalidCredentials);
}

// A server stopped while a password is being checked waits for the check, answers nobody, and
// leaves nothing running (the sanitizer build watches the completions).
TEST(NetClients, AServerGoneDuringAPasswordCheckAnswersWithTheConnectionLost) {
    NetWorld w([](server::ServerConfig& c) { c.passwordStrength = services::PasswordHashStrength::Interactive; });
    auto& a = w.addDevice("A");
    w.signIn(a, "warm-up");  // the link is up
    platform::ServiceStatus status;
    bool done = false;
    NetWorld::backend(a).loginWithEmail(nettest::kTitle, "nobody@example.com", "secret6",
                                        [&](const platform::LoginResult& r) {
                                            status = r.status;
                                            done = true;
                                        });
    w.frames(2);  // the call reaches the server, whose check now runs
    w.stopServer();
    ASSERT_TRUE(w.until([&] { return done; }, 20));
    EXPECT_EQ(status.code, platform::ServiceErrorCode::Unavailable) << status.message;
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
