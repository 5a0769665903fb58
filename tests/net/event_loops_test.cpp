// A server of several event loops: players whose connections land on different loops meet in one
// room (by its name and by a random join), hear each other's events once and in order, chat across
// loops, resume after a drop, and are held to the caps per address of the whole server.
#include <gtest/gtest.h>

#include <mutex>

#include "net_fixture.h"

namespace {

using nettest::NetWorld;

constexpr int kLoops = 4;

// The server's lines come from every loop's thread (kept before the world that starts the server).
struct LockedLog {
    bool loggedLine(const std::string& part) {
        std::lock_guard lock(logLock);
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string dump() {
        std::lock_guard lock(logLock);
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
    std::mutex logLock;
    std::vector<std::string> lines;
};

struct LoopsWorld : LockedLog, NetWorld {
    explicit LoopsWorld(std::function<void(server::ServerConfig&)> tune = {})
        : NetWorld([tune, this](server::ServerConfig& c) {
              c.threads = kLoops;
              c.log = [this](std::string_view line) {
                  std::lock_guard lock(logLock);
                  lines.emplace_back(line);
              };
              if (tune) tune(c);
          }) {}
};

// Devices online (signed in, room service connected, in the lobby), with recorders.
struct Players {
    std::vector<platform::Device*> devices;
    std::vector<std::string> ids;
    std::vector<std::unique_ptr<nettest::RoomRecorder>> recorders;
    Players(LoopsWorld& w, int n) {
        for (int i = 0; i < n; ++i) {
            auto& d = w.addDevice("P" + std::to_string(i));
            ids.push_back(w.online(d, "player-" + std::to_string(i)));
            devices.push_back(&d);
            recorders.push_back(std::make_unique<nettest::RoomRecorder>());
            NetWorld::rooms(d).addListener(recorders.back().get());
        }
    }
    platform::RoomClient& rooms(int i) { return NetWorld::rooms(*devices[static_cast<std::size_t>(i)]); }
};

TEST(ServerLoops, PlayersOnEveryLoopMeetInOneRoomByNameAndHearEachEventOnceInOrder) {
    LoopsWorld w;
    Players p(w, 8);  // two connections a loop, or so: the system spreads them
    platform::RoomOptions options;
    options.maxPlayers = 4;
    p.rooms(0).createRoom("R", options);
    ASSERT_TRUE(w.until([&] { return p.rooms(0).inRoom(); }));
    for (int i = 1; i < 8; ++i) p.rooms(i).joinRoom("R");
    ASSERT_TRUE(w.until([&] {
        int settled = 0;
        for (int i = 1; i < 8; ++i) settled += p.rooms(i).inRoom() || p.recorders[i]->has("join failed RoomFull");
        return settled == 7;
    })) << w.dump()
        << [&] {
               std::string t;
               for (int i = 0; i < 8; ++i) {
                   t += std::to_string(i) + ":";
                   for (auto& l : p.recorders[i]->lines) t += " " + l;
                   t += "\n";
               }
               return t;
           }();
    EXPECT_TRUE(w.loggedLine("moved to event loop"));  // the system did spread the connections
    // Never more than its seats, however many loops asked at once.
    int in = 0;
    for (int i = 0; i < 8; ++i) in += p.rooms(i).inRoom();
    EXPECT_EQ(in, 4);
    ASSERT_TRUE(w.until([&] { return p.rooms(0).currentRoom()->playerCount() == 4; }));
    std::vector<int> players;
    for (int i = 0; i < 8; ++i)
        if (p.rooms(i).inRoom()) players.push_back(i);
    for (int n = 0; n < 200; ++n)
        for (int i : players) p.rooms(i).raiseEvent(50, std::to_string(i) + ";" + std::to_string(n));
    ASSERT_TRUE(w.until([&] {
        for (int i : players)
            if (p.recorders[static_cast<std::size_t>(i)]->events.size() < 600) return false;
        return true;
    }));
    w.frames(5);
    for (int i : players) {
        const auto& got = p.recorders[static_cast<std::size_t>(i)]->events;
        ASSERT_EQ(got.size(), 600u) << i;
        std::map<int, int> next;  // sender's device -> next number
        for (const auto& e : got) {
            const std::string text = std::get<std::string>(e.content);
            const int from = std::stoi(text);
            EXPECT_NE(from, i);
            EXPECT_EQ(std::stoi(text.substr(text.find(';') + 1)), next[from]++) << "order from " << from;
        }
    }
}

TEST(ServerLoops, RandomJoinsFromEveryLoopFillRoomsOfTheirKeyAndNoRoomHoldsMoreThanItsSeats) {
    LoopsWorld w;
    Players p(w, 12);
    const platform::RoomProperties key{{"m", std::string("Classic-FourPlayer-500")}};
    struct Made : platform::RoomListener {
        int failed = 0;
        void onJoinRandomFailed(const platform::ServiceStatus&) override { ++failed; }
    };
    std::vector<Made> made(12);
    for (int i = 0; i < 12; ++i) p.rooms(i).addListener(&made[static_cast<std::size_t>(i)]);
    // Three rooms of the key, made on whatever loops their makers are on.
    platform::RoomOptions options;
    options.maxPlayers = 4;
    options.customProperties = key;
    for (int i = 0; i < 3; ++i) p.rooms(i).createRoom("", options);
    ASSERT_TRUE(w.until([&] { return p.rooms(0).inRoom() && p.rooms(1).inRoom() && p.rooms(2).inRoom(); }));
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) names.insert(p.rooms(i).currentRoom()->name);
    EXPECT_EQ(names.size(), 3u);  // names made on different loops never clash
    for (int i = 3; i < 12; ++i) p.rooms(i).joinRandomRoom(key);
    ASSERT_TRUE(w.until([&] {
        int settled = 0;
        for (int i = 3; i < 12; ++i) settled += p.rooms(i).inRoom() || made[static_cast<std::size_t>(i)].failed > 0;
        return settled == 9;
    }));
    std::map<std::string, int> seats;
    for (int i = 0; i < 12; ++i)
        if (p.rooms(i).inRoom()) ++seats[p.rooms(i).currentRoom()->name];
    EXPECT_EQ(seats.size(), 3u);
    for (const auto& [name, n] : seats) EXPECT_EQ(n, 4) << name;  // nine seats, nine players
    // The last one finds no seat anywhere.
    auto& late = w.addDevice("late");
    w.online(late, "late");
    Made lateMade;
    NetWorld::rooms(late).addListener(&lateMade);
    NetWorld::rooms(late).joinRandomRoom(key);
    ASSERT_TRUE(w.until([&] { return lateMade.failed == 1; }));
}

TEST(ServerLoops, ChatAndFriendStatusCrossLoopsAndMovedSessionsResumeAfterADrop) {
    LoopsWorld w;
    Players p(w, 6);
    struct Rec : platform::ChatListener {
        std::vector<std::string> heard;
        std::map<std::string, int> status;
        bool connected = false, subscribed = false;
        void onConnected() override { connected = true; }
        void onSubscribed(const std::vector<std::string>&) override { subscribed = true; }
        void onChannelMessages(const std::string&, const std::vector<std::string>& senders,
                               const std::vector<std::string>& messages) override {
            for (std::size_t i = 0; i < messages.size(); ++i) heard.push_back(senders[i] + ":" + messages[i]);
        }
        void onStatusUpdate(const std::string& user, int s, bool, const std::string&) override { status[user] = s; }
    };
    std::vector<Rec> rec(6);
    const auto chat = [&](int i) -> platform::ChatClient& { return NetWorld::chat(*p.devices[std::size_t(i)]); };
    const auto serviced = [&](const std::function<bool()>& done) {
        return w.until([&] {
            for (int i = 0; i < 6; ++i) chat(i).service();
            return done();
        });
    };
    // Three of them join player 0's room first: their sessions move to its loop.
    platform::RoomOptions options;
    options.maxPlayers = 4;
    p.rooms(0).createRoom("R", options);
    ASSERT_TRUE(w.until([&] { return p.rooms(0).inRoom(); }));
    for (int i = 1; i < 4; ++i) p.rooms(i).joinRoom("R");
    ASSERT_TRUE(w.until([&] { return p.rooms(1).inRoom() && p.rooms(2).inRoom() && p.rooms(3).inRoom(); }));
    for (int i = 0; i < 6; ++i) {
        chat(i).addListener(&rec[std::size_t(i)]);
        platform::ChatConnectSettings s;
        s.appId = nettest::kRoomApp;
        s.userId = p.ids[std::size_t(i)];
        s.authParameters = {{"username", s.userId}, {"Token", w.roomToken(*p.devices[std::size_t(i)])}};
        chat(i).connect(s);
    }
    ASSERT_TRUE(
        serviced([&] { return std::all_of(rec.begin(), rec.end(), [](const Rec& r) { return r.connected; }); }));
    for (int i = 0; i < 6; ++i) chat(i).subscribe({"table-talk"});
    ASSERT_TRUE(
        serviced([&] { return std::all_of(rec.begin(), rec.end(), [](const Rec& r) { return r.subscribed; }); }));
    for (int i = 0; i < 6; ++i) chat(i).publishMessage("table-talk", "hello from " + std::to_string(i));
    // Player 0 watches the others (its friends: only friends may be watched); each then shows itself online.
    int added = 0;
    for (int i = 1; i < 6; ++i)
        NetWorld::backend(*p.devices[0]).addFriend(p.ids[std::size_t(i)], [&](const platform::ServiceStatus& st) {
            added += st.ok();
        });
    ASSERT_TRUE(w.until([&] { return added == 5; }));
    chat(0).addFriends({p.ids[1], p.ids[2], p.ids[3], p.ids[4], p.ids[5]});
    w.frames(3);
    for (int i = 1; i < 6; ++i) chat(i).setOnlineStatus(platform::ChatUserStatus::Online);
    ASSERT_TRUE(serviced([&] {
        return std::all_of(rec.begin(), rec.end(), [](const Rec& r) { return r.heard.size() == 6; }) &&
               rec[0].status.size() == 5;
    })) << rec[0].heard.size()
        << " " << rec[0].status.size();
    for (int i = 1; i < 6; ++i) EXPECT_EQ(rec[0].status[p.ids[std::size_t(i)]], platform::ChatUserStatus::Online);
    for (const Rec& r : rec) {
        std::set<std::string> once(r.heard.begin(), r.heard.end());
        EXPECT_EQ(once.size(), 6u);  // each line once, from each of the six
    }
    // Drops: each client comes back on whatever loop the system picks, and finds its session there.
    for (int i = 1; i < 4; ++i) NetWorld::link(*p.devices[i]).cutForTest();
    ASSERT_TRUE(w.until([&] {
        for (int i = 1; i < 4; ++i)
            if (NetWorld::link(*p.devices[i]).resumes() != 1) return false;
        return true;
    }));
    p.rooms(0).raiseEvent(50, std::string("after the drop"));
    for (int i = 1; i < 4; ++i) {
        ASSERT_TRUE(w.until([&] { return !p.recorders[i]->events.empty(); })) << i;
        EXPECT_EQ(p.recorders[i]->events.back().content, platform::EventContent(std::string("after the drop")));
        EXPECT_TRUE(p.rooms(i).inRoom());
    }
}

// What one address may hold or ask for is counted for the whole server, whichever loops its
// connections land on: its sessions, and its recovery mails (5 at once).
TEST(ServerLoops, TheCapsOfOneAddressHoldAcrossLoops) {
    LoopsWorld w([](server::ServerConfig& c) { c.maxSessionsPerAddress = 3; });
    int answered = 0;
    for (int i = 0; i < 8; ++i)
        NetWorld::backend(w.addDevice("D" + std::to_string(i))).getUserData("", [&](const platform::UserDataResult&) {
            ++answered;
        });
    ASSERT_TRUE(w.until([&] { return answered == 8; }));
    EXPECT_TRUE(w.loggedLine("3 sessions from that address"));
    EXPECT_EQ(w.srv->stats().sessions, 3u);

    LoopsWorld mails;
    int sent = 0, refused = 0;
    for (int i = 0; i < 8; ++i)
        NetWorld::backend(mails.addDevice("M" + std::to_string(i)))
            .sendAccountRecoveryEmail(nettest::kTitle, "someone@example.com", [&](const platform::ServiceStatus& s) {
                ++(s.code == platform::ServiceErrorCode::Busy ? refused : sent);
            });
    ASSERT_TRUE(mails.until([&] { return sent + refused == 8; }));
    EXPECT_EQ(sent, 5);
}

// One account signed in on six devices keeps its four newest sessions, wherever the six landed.
TEST(ServerLoops, TheCapOfSessionsOfOneAccountHoldsAcrossLoops) {
    LoopsWorld w;
    std::vector<platform::Device*> devices;
    for (int i = 0; i < 6; ++i) {
        devices.push_back(&w.addDevice("D" + std::to_string(i)));
        w.signIn(*devices.back(), "one-account");
    }
    ASSERT_TRUE(w.until([&] { return w.srv->stats().sessions == 4; })) << w.srv->stats().sessions;
    EXPECT_TRUE(w.loggedLine("the account signed in on 4 newer sessions"));
    // The two oldest went: their clients hear it at their next call.
    int lost = 0, answered = 0;
    for (auto* d : devices)
        NetWorld::backend(*d).getUserData("", [&](const platform::UserDataResult& r) {
            ++answered;
            lost += r.status.code == platform::ServiceErrorCode::NotSignedIn ||
                    r.status.code == platform::ServiceErrorCode::Unavailable;
        });
    ASSERT_TRUE(w.until([&] { return answered == 6; }));
    EXPECT_GE(lost, 2);
}

}  // namespace
