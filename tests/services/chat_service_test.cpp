// Contract of the chat service: token check, servicing, private messages, channels, the status of
// watched friends, and reconnection.
#include <gtest/gtest.h>

#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;
using platform::ChatUserStatus::Offline;
using platform::ChatUserStatus::Online;

struct ChatRecorder : platform::ChatListener {
    std::vector<std::string> log;
    void onConnected() override { log.push_back("connected"); }
    void onDisconnected(const platform::ServiceStatus& s) override {
        log.push_back(std::string("disconnected:") + platform::serviceErrorName(s.code));
    }
    void onSubscribed(const std::vector<std::string>& c) override { log.push_back("subscribed:" + c.at(0)); }
    void onChannelMessages(const std::string& ch, const std::vector<std::string>& senders,
                           const std::vector<std::string>& messages) override {
        log.push_back("channel:" + ch + ":" + senders.at(0) + ":" + messages.at(0));
    }
    void onPrivateMessage(const std::string& sender, const std::string& message) override {
        log.push_back("private:" + sender + ":" + message);
    }
    void onStatusUpdate(const std::string& user, int status, bool, const std::string&) override {
        log.push_back("status:" + user + ":" + std::to_string(status));
    }
};

struct Chatter {
    platform::Device* device;
    std::string id;
    std::string token;
    ChatRecorder rec;
    platform::ChatClient& chat() { return World::chat(*device); }
};

class ChatServiceTest : public ::testing::Test {
protected:
    static platform::ChatConnectSettings settings(const std::string& id, const std::string& token) {
        platform::ChatConnectSettings s;
        s.appId = kChatApp;
        s.userId = id;
        s.authParameters = {{"username", id}, {"Token", token}};
        return s;
    }
    // Every frame services every chat client, as the game's chat listener does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& c : chatters) c->chat().service();
            world.frame();
        }
    }
    Chatter& add(const std::string& name, bool connect = true) {
        auto c = std::make_unique<Chatter>();
        c->device = &world.addDevice(name);
        c->id = world.signIn(*c->device, name);
        c->token = world.roomToken(*c->device);
        c->chat().addListener(&c->rec);
        chatters.push_back(std::move(c));
        Chatter& me = *chatters.back();
        if (connect) {
            me.chat().connect(settings(me.id, me.token));
            frames(2);
            EXPECT_TRUE(me.chat().isConnected());
            me.rec.log.clear();
        }
        return me;
    }
    World world;
    std::vector<std::unique_ptr<Chatter>> chatters;
};

TEST_F(ChatServiceTest, RefusesForeignOrAlteredTokens) {
    Chatter& a = add("a", false);
    Chatter& b = add("b", false);
    std::string altered = a.token;
    altered[12] = altered[12] == 'Q' ? 'R' : 'Q';
    for (const auto& [name, s] : std::vector<std::pair<std::string, platform::ChatConnectSettings>>{
             {"someone else's token", settings(a.id, b.token)},
             {"altered", settings(a.id, altered)},
             {"another application's",
              [&] {
                  auto s = settings(a.id, a.token);
                  s.appId = "other-app";
                  return s;
              }()},
             {"empty", settings(a.id, "")}}) {
        SCOPED_TRACE(name);
        a.rec.log.clear();
        a.chat().connect(s);
        frames(2);
        EXPECT_EQ(a.rec.log, (std::vector<std::string>{"disconnected:InvalidToken"}));
        EXPECT_FALSE(a.chat().isConnected());
    }
}

TEST_F(ChatServiceTest, NothingLeavesBeforeServiceAndPrivateMessagesReachTargetAndSender) {
    Chatter& a = add("a");
    Chatter& b = add("b");
    const std::string invite = "INVITE_TO_PLAY_PRIVATE;Ann;500;01234567";
    a.chat().sendPrivateMessage(b.id, invite);
    world.frames(3);  // frames without service(): the message waits
    EXPECT_TRUE(b.rec.log.empty());
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"private:" + a.id + ":" + invite}));
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"private:" + a.id + ":" + invite}));

    // To someone not connected: only the sender's copy.
    a.rec.log.clear();
    a.chat().sendPrivateMessage("NOBODY", "hi");
    a.chat().sendPrivateMessage(b.id, std::string(platform::ChatLimits::maxMessageLength + 1, 'x'));
    frames(2);
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"private:" + a.id + ":hi"}));
}

TEST_F(ChatServiceTest, ChannelMessagesReachEverySubscriber) {
    Chatter& a = add("a");
    Chatter& b = add("b");
    Chatter& c = add("c");
    for (Chatter* x : {&a, &b}) x->chat().subscribe({"tableTalk"});
    frames(2);
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"subscribed:tableTalk"}));
    a.chat().publishMessage("tableTalk", "hello");
    frames(2);
    EXPECT_EQ(b.rec.log.back(), "channel:tableTalk:" + a.id + ":hello");
    EXPECT_EQ(a.rec.log.back(), "channel:tableTalk:" + a.id + ":hello");
    EXPECT_TRUE(c.rec.log.empty());
}

// The invitations channel is the service's to write; a line that is not showable text (broken
// UTF-8, control characters) goes nowhere; one connection holds a few channels, not thousands.
TEST_F(ChatServiceTest, WhatAClientMayNotPutIntoChat) {
    Chatter& a = add("a");
    Chatter& b = add("b");
    for (Chatter* x : {&a, &b}) x->chat().subscribe({"invitationsChannel", "tableTalk"});
    frames(2);
    b.rec.log.clear();
    a.chat().publishMessage("invitationsChannel", "INVITE_TO_PLAY_PRIVATE;Mallory;0;12345678");
    for (const std::string& bad : {std::string("\xff\xfe"), std::string("a\x1b[2J"), std::string("\xc0\xaf"),
                                   std::string("\xed\xa0\x80"), std::string("\xc2\x85")}) {
        a.chat().publishMessage("tableTalk", bad);
        a.chat().sendPrivateMessage(b.id, bad);
    }
    a.chat().publishMessage("tableTalk", "gut gemacht \xf0\x9f\x91\x8d");
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"channel:tableTalk:" + a.id + ":gut gemacht \xf0\x9f\x91\x8d"}));

    // A thousand subscriptions at once: the first few are taken, the last is not.
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i) many.push_back("c" + std::to_string(i));
    a.chat().subscribe(many);
    b.chat().subscribe({"c10", "c999"});
    frames(2);
    b.rec.log.clear();
    a.chat().publishMessage("c10", "in");
    a.chat().publishMessage("c999", "out");
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"channel:c10:" + a.id + ":in"}));
}

TEST_F(ChatServiceTest, WatchedFriendsReportStatusChangesUntilRemoved) {
    Chatter& a = add("a");
    Chatter& b = add("b");
    b.chat().addFriends({a.id});
    frames(2);
    EXPECT_TRUE(b.rec.log.empty());  // a has not set a status yet: offline, nothing to report
    a.chat().setOnlineStatus(Online);
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"status:" + a.id + ":2"}));

    // Added while the friend is online: its status comes at once.
    Chatter& c = add("c");
    c.chat().addFriends({a.id, b.id});
    frames(2);
    EXPECT_EQ(c.rec.log, (std::vector<std::string>{"status:" + a.id + ":2"}));

    a.chat().setOnlineStatus(platform::ChatUserStatus::Invisible);
    frames(2);
    EXPECT_EQ(b.rec.log.back(), "status:" + a.id + ":0");  // invisible shows as offline
    a.chat().setOnlineStatus(Online);
    frames(2);
    b.rec.log.clear();
    c.chat().removeFriends({a.id});
    frames(1);
    c.rec.log.clear();
    a.chat().disconnect();
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"status:" + a.id + ":" + std::to_string(Offline)}));
    EXPECT_TRUE(c.rec.log.empty());
    EXPECT_EQ(a.rec.log.back(), "disconnected:Ok");
}

TEST_F(ChatServiceTest, ReconnectUsesTheStoredSettings) {
    Chatter& a = add("a");
    Chatter& b = add("b");
    a.chat().disconnect();
    frames(2);
    EXPECT_FALSE(a.chat().isConnected());
    a.chat().sendPrivateMessage(b.id, "lost");  // refused without a connection
    a.chat().reconnect();
    frames(2);
    EXPECT_TRUE(a.chat().isConnected());
    EXPECT_EQ(a.chat().userId(), a.id);
    a.chat().sendPrivateMessage(b.id, "back");
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"private:" + a.id + ":back"}));
}

// One account signed in on two devices: the game reconnects on every disconnection, so a second
// connection must not push the first one out (they would take turns forever). Both stay, both
// hear the account's messages, and the account shows offline only when both are gone.
TEST_F(ChatServiceTest, TheSameUserOnTwoDevicesKeepsBothConnections) {
    Chatter& a = add("a");
    Chatter& b = add("b");
    auto second = std::make_unique<Chatter>();
    second->device = &world.addDevice("a2");
    second->id = a.id;
    second->token = a.token;
    World::chat(*second->device).addListener(&second->rec);
    chatters.push_back(std::move(second));
    Chatter& a2 = *chatters.back();
    a2.chat().connect(settings(a.id, a.token));
    b.chat().addFriends({a.id});
    a.chat().setOnlineStatus(Online);
    frames(3);
    EXPECT_TRUE(a.chat().isConnected());
    EXPECT_TRUE(a2.chat().isConnected());
    EXPECT_EQ(world.hub->chat().connectedUsers(), 2u);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"status:" + a.id + ":2"}));

    a.rec.log.clear();
    a2.rec.log.clear();
    b.chat().sendPrivateMessage(a.id, "hi");
    frames(2);
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"private:" + b.id + ":hi"}));
    EXPECT_EQ(a2.rec.log, a.rec.log);

    b.rec.log.clear();
    a.chat().disconnect();
    frames(2);
    EXPECT_TRUE(b.rec.log.empty());  // still online on the other device
    EXPECT_TRUE(a2.chat().isConnected());
    a2.chat().disconnect();
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"status:" + a.id + ":0"}));
    EXPECT_EQ(world.hub->chat().connectedUsers(), 1u);
}

}  // namespace

// Chat across nodes: what the service tells the other nodes (its users, messages to users it does
// not hold, status changes) and what it takes from them.
TEST_F(ChatServiceTest, OtherNodesHearOfUsersAndMessagesForThemAndTheirWordReachesUsersHere) {
    struct Remote : services::ChatRemote {
        std::vector<std::string> told;
        void userArrived(const std::string& u) override { told.push_back("arrived:" + u); }
        void userLeft(const std::string& u) override { told.push_back("left:" + u); }
        void privateMessage(const std::string& from, const std::string& to, const std::string& m) override {
            told.push_back("private:" + from + ">" + to + ":" + m);
        }
        void statusChanged(const std::string& u, int s, const std::string&) override {
            told.push_back("status:" + u + ":" + std::to_string(s));
        }
    } remote;
    services::ChatService& service = world.hub->chat();
    service.setRemote(&remote);
    Chatter& a = add("a");
    Chatter& b = add("b");
    EXPECT_EQ(remote.told, (std::vector<std::string>{"arrived:" + a.id, "arrived:" + b.id}));
    remote.told.clear();
    // A user here hears nothing go elsewhere; one who is not here is another node's.
    a.chat().sendPrivateMessage(b.id, "here");
    a.chat().sendPrivateMessage("far-away", "there");
    a.chat().setOnlineStatus(Online);
    frames(2);
    EXPECT_EQ(remote.told, (std::vector<std::string>{"private:" + a.id + ">far-away:there",
                                                     "status:" + a.id + ":" + std::to_string(Online)}));
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"private:" + a.id + ":here"}));
    // From another node: a message for b, and the status of a friend of b's connected there.
    b.rec.log.clear();
    b.chat().addFriends({"far-away"});
    frames(2);
    service.deliverPrivate("far-away", b.id, "hello from there");
    service.deliverPrivate("far-away", "nobody-here", "lost");
    service.remoteStatus("far-away", Online, "");
    service.remoteStatus(a.id, Offline, "");  // a is here: this node's word holds
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"private:far-away:hello from there",
                                                   "status:far-away:" + std::to_string(Online)}));
    remote.told.clear();
    b.chat().disconnect();
    frames(2);
    EXPECT_EQ(remote.told.back(), "left:" + b.id);
    service.setRemote(nullptr);
}

namespace {

// The status of users on other nodes is kept for watchers who come later, and goes with its node.
TEST_F(ChatServiceTest, AnotherNodesStatusIsKeptForLaterWatchersUntilItsNodeGoes) {
    services::ChatService& service = world.hub->chat();
    service.remoteStatus("far-1", Online, "in a match", "node-1");
    service.remoteStatus("far-2", Online, "", "node-2");
    service.remoteStatus("far-3", Online, "", "node-1");
    service.remoteStatus("far-3", Offline, "", "node-1");  // offline: nothing to keep
    Chatter& b = add("b");
    b.chat().addFriends({"far-1", "far-2", "far-3"});
    frames(2);
    const std::string on = std::to_string(Online), off = std::to_string(Offline);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"status:far-1:" + on, "status:far-2:" + on}));
    b.rec.log.clear();
    service.nodeGone("node-1");
    frames(2);
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"status:far-1:" + off}));
}

// A connection that goes on at another node leaves without its watchers seeing it go offline, and
// is taken up there as it was: its channel, the friends it watches (their status at once) and its status.
TEST_F(ChatServiceTest, AConnectionHandedToAnotherNodeLeavesQuietlyAndGoesOnThereAsItWas) {
    struct Sink : services::ChatSink {
        std::vector<services::ChatNotice> got;
        void deliver(services::ChatNotice n) override { got.push_back(std::move(n)); }
    };
    services::ChatService& service = world.hub->chat();
    Chatter& watcher = add("watcher");
    Chatter& buddy = add("buddy");
    Chatter& mover = add("mover", false);
    buddy.chat().setOnlineStatus(Online);
    Sink here;
    const auto id = service.open(&here);
    service.connect(id, settings(mover.id, mover.token));
    service.subscribe(id, {"table"});
    service.addFriends(id, {buddy.id});
    service.setStatus(id, Online, "ready");
    watcher.chat().addFriends({mover.id});
    frames(2);
    watcher.rec.log.clear();

    const auto h = service.handOver(id);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->userId, mover.id);
    EXPECT_EQ(h->channels, (std::vector<std::string>{"table"}));
    EXPECT_EQ(h->watching, (std::vector<std::string>{buddy.id}));
    EXPECT_EQ(h->status, Online);
    EXPECT_EQ(h->statusMessage, "ready");
    frames(2);
    EXPECT_TRUE(watcher.rec.log.empty()) << watcher.rec.log.front();
    EXPECT_FALSE(service.handOver(id)) << "not connected any more";
    EXPECT_FALSE(service.publish(id, "table", "gone"));

    Sink there;
    const auto moved = service.open(&there);
    service.adopt(moved, *h);
    ASSERT_EQ(there.got.size(), 1u) << "no notice but the watched friend's status";
    EXPECT_EQ(there.got[0].kind, services::ChatNoticeKind::StatusUpdate);
    EXPECT_EQ(there.got[0].user, buddy.id);
    EXPECT_TRUE(service.publish(moved, "table", "still here"));
    EXPECT_EQ(there.got.back().kind, services::ChatNoticeKind::ChannelMessages);
    EXPECT_EQ(service.userOf(moved), mover.id);
    service.close(moved);
}

}  // namespace
