// Attacks on the lobby of a ludo-server in a process of its own: a guest cycling a room with big
// listed properties, and ghost rooms of sessions that asked for an hour of background time-out and
// hung up. Honest lobby members stay connected and get their list, honest quick games land in
// rooms with people, and two honest players of one room play on meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "raw_client.h"
#include "server_process.h"

namespace {

using nettest::NetWorld;
using platform::ServiceErrorCode;
using proctest::HonestPair;
using proctest::kHonestP99Ms;
using proctest::PhaseFigures;
using proctest::RawClient;
using proctest::ServerProcess;

platform::RoomOptions quickGame(std::string listedValue = "4") {
    platform::RoomOptions o;
    o.maxPlayers = 4;
    o.customProperties = {{"pc", std::move(listedValue)}};
    o.lobbyProperties = {"pc"};
    return o;
}

// A lobby member that counts the lists it gets.
struct LobbyMember : platform::RoomListener {
    int lists = 0;
    bool disconnected = false;
    void onRoomListUpdate(const std::vector<platform::RoomInfo>&) override { ++lists; }
    void onDisconnected(platform::DisconnectCause) override { disconnected = true; }
};

// `count` sessions, each in a room of its own with an hour of background time-out asked for,
// that hang up without a word; made `wave` at a time. The number whose room was made.
int makeGhosts(uint16_t port, int count, int wave) {
    int made = 0;
    for (int first = 0; first < count; first += wave) {
        std::vector<std::unique_ptr<RawClient>> g;
        for (int i = first; i < std::min(count, first + wave); ++i) g.push_back(std::make_unique<RawClient>(port));
        for (auto& c : g) c->sayHello();
        std::vector<uint32_t> ids;
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (!g[i]->welcomed()) return made;
            ids.push_back(g[i]->send(
                wire::backend::LoginWithCustomId{nettest::kTitle, "ghost-" + std::to_string(first + i), true}));
        }
        for (std::size_t i = 0; i < g.size(); ++i) {
            const auto r = g[i]->replyTo(ids[i]);
            if (!r || !r->status.ok()) return made;
            g[i]->ticket = r->ticket;
            g[i]->playFabId = r->playFabId;
            ids[i] = g[i]->send(wire::backend::GetRoomServiceToken{nettest::kRoomApp});
        }
        for (std::size_t i = 0; i < g.size(); ++i) {
            const auto r = g[i]->replyTo(ids[i]);
            if (!r || !r->status.ok()) return made;
            wire::RoomRequest q;
            q.kind = wire::Kind::RoomConnect;
            q.settings = NetWorld::roomSettings(g[i]->playFabId, r->token);
            g[i]->room(q);
        }
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (!g[i]->roomNotice(services::RoomNoticeKind::ConnectedToMaster)) return made;
            wire::RoomRequest t;
            t.kind = wire::Kind::RoomSetBackgroundTimeout;
            t.seconds = 3600;
            g[i]->room(t);
            wire::RoomRequest q;
            q.kind = wire::Kind::RoomCreate;
            q.name = "ghost-" + std::to_string(first + i);
            q.options = quickGame();
            g[i]->room(q);
        }
        for (auto& c : g) {
            if (!c->roomNotice(services::RoomNoticeKind::JoinedRoom)) return made;
            c->hangUp();
            ++made;
        }
    }
    return made;
}

TEST(LobbyAttacksOnAServerProcess, HonestLobbyMembersAndQuickGamesAreServed) {
    // Many sessions from one address stand for many addresses; accounts are not what is tried here.
    ServerProcess srv({"--per-address", "4096", "--new-accounts", "0"});
    ASSERT_TRUE(srv.up()) << "ludo-server did not start";
    NetWorld w;
    w.config.port = srv.port;
    HonestPair honest(w, srv);
    std::vector<platform::Device*> lobby;
    std::vector<std::unique_ptr<LobbyMember>> members;
    for (int i = 0; i < 3; ++i) {
        lobby.push_back(&w.addDevice("lobby-" + std::to_string(i)));
        w.online(*lobby.back(), "lobby-" + std::to_string(i));
        members.push_back(std::make_unique<LobbyMember>());
        NetWorld::rooms(*lobby.back()).addListener(members.back().get());
    }
    const auto expectLobbyServed = [&](const std::string& phase, std::size_t rooms) {
        for (std::size_t i = 0; i < lobby.size(); ++i) {
            EXPECT_FALSE(members[i]->disconnected) << phase << ": lobby member " << i;
            EXPECT_TRUE(NetWorld::rooms(*lobby[i]).inLobby()) << phase << ": lobby member " << i;
            EXPECT_TRUE(w.until([&] { return NetWorld::rooms(*lobby[i]).roomList().size() >= rooms; }))
                << phase << ": lobby member " << i << " has " << NetWorld::rooms(*lobby[i]).roomList().size()
                << " rooms in its list";
        }
    };
    honest.phase("no attack", 1);

    // A guest cycles a room with listed properties: 60 KB of them are refused at once, and the
    // most that passes, made and left ten times a second, reaches every lobby member as changes.
    {
        platform::Device& cycler = w.addDevice("cycler");
        w.online(cycler, "cycler");
        struct Refusals : platform::RoomListener {
            std::vector<ServiceErrorCode> codes;
            void onCreateRoomFailed(const platform::ServiceStatus& s) override { codes.push_back(s.code); }
        } refusals;
        NetWorld::rooms(cycler).addListener(&refusals);
        platform::RoomOptions big = quickGame();
        for (int i = 0; i < 15; ++i) {
            big.customProperties["p" + std::to_string(i)] = std::string(4000, 'p');
            big.lobbyProperties.push_back("p" + std::to_string(i));
        }
        NetWorld::rooms(cycler).createRoom("", big);
        ASSERT_TRUE(w.until([&] { return !refusals.codes.empty(); }));
        EXPECT_EQ(refusals.codes.front(), ServiceErrorCode::InvalidInput);
        std::vector<int> listsBefore;
        for (auto& m : members) listsBefore.push_back(m->lists);
        int cycles = 0;
        auto nextAt = proctest::Clock::now();
        const PhaseFigures f = honest.phase("room-list flood", 2, [&] {
            auto& r = NetWorld::rooms(cycler);
            if (proctest::Clock::now() < nextAt) return;
            if (r.inRoom()) {
                r.leaveRoom();
            } else if (r.state() == platform::RoomClientState::ConnectedToMaster ||
                       r.state() == platform::RoomClientState::InLobby) {
                r.createRoom("cycled-" + std::to_string(cycles++), quickGame(std::string(1000, 'p')));
                nextAt += std::chrono::milliseconds(100);
            }
        });
        NetWorld::rooms(cycler).removeListener(&refusals);
        EXPECT_EQ(refusals.codes.size(), 1u);
        EXPECT_GE(cycles, 10);
        EXPECT_LT(f.p99Ms, kHonestP99Ms);
        EXPECT_LT(f.cpuShare, 0.5);
        for (std::size_t i = 0; i < members.size(); ++i) EXPECT_GT(members[i]->lists, listsBefore[i]) << i;
        expectLobbyServed("room-list flood", 1);
        if (NetWorld::rooms(cycler).inRoom()) NetWorld::rooms(cycler).leaveRoom();
    }

    // 2000 ghost rooms: sessions that ask for an hour away, make a quick-game room and hang up.
    constexpr int kGhosts = 2000;
    const long rssBefore = srv.rssKb();
    int ghosts = 0;
    const PhaseFigures f = honest.during("2000 ghost rooms", 0, [&] { ghosts = makeGhosts(srv.port, kGhosts, 200); });
    ASSERT_EQ(ghosts, kGhosts);
    std::printf("memory of a ghost session and its room: %.1f KiB\n", double(f.rssKb - rssBefore) / kGhosts);
    testing::Test::RecordProperty("KiB a ghost", std::to_string(double(f.rssKb - rssBefore) / kGhosts));
    EXPECT_LT(f.p99Ms, kHonestP99Ms);
    if (!proctest::kSanitized) {
        EXPECT_LT(f.rssKb - rssBefore, 64 * 1024);
    }
    // The loop and the store worker make 2000 accounts, sessions and rooms: a few ms of CPU each.
    EXPECT_LT(f.cpuSeconds, 10.0);
    std::printf("server CPU a ghost: %.2f ms\n", 1000 * f.cpuSeconds / kGhosts);
    expectLobbyServed("ghost rooms", kGhosts);

    // Honest quick games after the ghosts: the room with a player in it is found, never a ghost's.
    platform::Device& host = w.addDevice("host");
    w.online(host, "host");
    NetWorld::rooms(host).createRoom("Q", quickGame());
    ASSERT_TRUE(w.until([&] { return NetWorld::rooms(host).inRoom(); }));
    struct Quick : platform::RoomListener {
        bool joined = false, failed = false;
        ServiceErrorCode code = ServiceErrorCode::Ok;
        void onJoinedRoom() override { joined = true; }
        void onJoinRandomFailed(const platform::ServiceStatus& s) override {
            failed = true;
            code = s.code;
        }
    };
    std::vector<std::unique_ptr<Quick>> quick;
    for (int i = 0; i < 4; ++i) {
        platform::Device& d = w.addDevice("quick-" + std::to_string(i));
        w.online(d, "quick-" + std::to_string(i));
        quick.push_back(std::make_unique<Quick>());
        NetWorld::rooms(d).addListener(quick.back().get());
        NetWorld::rooms(d).joinRandomRoom({{"pc", "4"}});
        ASSERT_TRUE(w.until([&] { return quick.back()->joined || quick.back()->failed; })) << i;
        if (i < 3) {
            ASSERT_TRUE(quick.back()->joined) << i;
            EXPECT_EQ(NetWorld::rooms(d).currentRoom()->name, "Q") << i;
        } else {
            // Q is full now: no room to join, rather than a ghost's.
            EXPECT_TRUE(quick.back()->failed);
            EXPECT_EQ(quick.back()->code, ServiceErrorCode::NoMatchFound);
        }
        NetWorld::rooms(d).removeListener(quick.back().get());
    }

    honest.expectStillTogether();
    for (std::size_t i = 0; i < lobby.size(); ++i) NetWorld::rooms(*lobby[i]).removeListener(members[i].get());
}

}  // namespace
