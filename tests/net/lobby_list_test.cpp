// The lobby's room list over the server: what changed goes to every lobby member (at most once per
// interval: a burst of changes is one notice), the list each client holds is the server's, and a
// list over the notice cap goes out in part, with one log line.
#include <gtest/gtest.h>

#include <set>

#include "net_fixture.h"

namespace {

using nettest::NetWorld;

struct ListRecorder : platform::RoomListener {
    int updates = 0;
    void onRoomListUpdate(const std::vector<platform::RoomInfo>&) override { ++updates; }
};

std::set<std::string> names(const std::vector<platform::RoomInfo>& list) {
    std::set<std::string> out;
    for (const auto& r : list) out.insert(r.name);
    return out;
}

struct Lobby {
    explicit Lobby(const std::function<void(server::ServerConfig&)>& tune) : w(tune) {
        for (int i = 0; i < 6; ++i) {
            hosts.push_back(&w.addDevice("H" + std::to_string(i)));
            w.online(*hosts.back(), "h" + std::to_string(i));
        }
        watcher = &w.addDevice("L");
        w.online(*watcher, "l");
        NetWorld::rooms(*watcher).addListener(&rec);
    }
    ~Lobby() { NetWorld::rooms(*watcher).removeListener(&rec); }
    // Every host makes its room in the same frame.
    void makeRooms() {
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            platform::RoomOptions o;
            o.customProperties = {{"pc", int32_t(100 * int(i))}};
            o.lobbyProperties = {"pc"};
            NetWorld::rooms(*hosts[i]).createRoom("room-" + std::to_string(i), o);
        }
        EXPECT_TRUE(w.until([&] {
            for (auto* h : hosts)
                if (!NetWorld::rooms(*h).inRoom()) return false;
            return true;
        }));
    }
    NetWorld w;
    std::vector<platform::Device*> hosts;
    platform::Device* watcher = nullptr;
    ListRecorder rec;
};

TEST(LobbyList, ChangesReachTheLobbyThrottledAndTheClientsListIsTheServers) {
    Lobby l([](server::ServerConfig& c) { c.roomListSeconds = 0.3; });
    const int before = l.rec.updates;
    l.makeRooms();
    const auto list = [&]() -> const std::vector<platform::RoomInfo>& {
        return NetWorld::rooms(*l.watcher).roomList();
    };
    ASSERT_TRUE(l.w.until([&] { return list().size() == 6; }));
    EXPECT_LE(l.rec.updates - before, 3);  // six changes in one frame: the first at once, the rest together
    EXPECT_EQ(list()[2].name, "room-2");
    EXPECT_EQ(list()[2].customProperties.at("pc"), platform::RoomPropertyValue(int32_t{200}));
    // A seat taken and a room gone reach the list too.
    NetWorld::rooms(*l.hosts[0]).leaveRoom();
    NetWorld::rooms(*l.hosts[1]).leaveRoom();
    ASSERT_TRUE(l.w.until([&] { return list().size() == 4; }));
    NetWorld::rooms(*l.hosts[0]).joinRoom("room-3");
    ASSERT_TRUE(l.w.until([&] { return list()[1].playerCount == 2; }));
    EXPECT_EQ(names(list()), (std::set<std::string>{"room-2", "room-3", "room-4", "room-5"}));
    EXPECT_FALSE(l.w.logged("over the cap"));
}

TEST(LobbyList, AListOverTheCapGoesOutInPartWithOneLogLine) {
    Lobby l([](server::ServerConfig& c) { c.roomListByteCap = 150; });
    l.makeRooms();
    platform::Device& late = l.w.addDevice("M");
    l.w.online(late, "m");
    const auto& list = NetWorld::rooms(late).roomList();
    EXPECT_GT(list.size(), 0u);
    EXPECT_LT(list.size(), 6u);
    EXPECT_EQ(list.front().name, "room-0");
    EXPECT_EQ(NetWorld::rooms(*l.watcher).roomList().size(), 6u);  // it got them as changes, one by one
    int lines = 0;
    for (const auto& line : l.w.serverLog) lines += line.find("over the cap of 150 bytes") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
