// The lobby's list on a server of several event loops: every lobby member sees the visible rooms of
// every loop, brought up to date as they change, fill and end, and can join one from it wherever it is.
#include "server/shared_lobby.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net_fixture.h"

namespace {

using nettest::NetWorld;

std::vector<std::string> names(const std::vector<platform::RoomInfo>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.name + ":" + std::to_string(r.playerCount));
    return out;
}

TEST(SharedLobby, EveryLoopsVisibleRoomsReachEveryLobbyMemberAsTheyChange) {
    NetWorld w([](server::ServerConfig& c) { c.threads = 4; });
    std::vector<platform::Device*> d;
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i) {  // the system spreads them over the loops
        d.push_back(&w.addDevice("P" + std::to_string(i)));
        ids.push_back(w.online(*d.back(), "player-" + std::to_string(i)));
    }
    const auto rooms = [&](int i) -> platform::RoomClient& { return NetWorld::rooms(*d[std::size_t(i)]); };
    const auto everyoneSees = [&](const std::vector<std::string>& want, int from) {
        return w.until([&] {
            for (int i = from; i < 8; ++i)
                if (names(rooms(i).roomList()) != want) return false;
            return true;
        });
    };
    platform::RoomOptions listed;
    listed.maxPlayers = 4;
    listed.customProperties = {{"pc", int32_t(4)}, {"secret", std::string("x")}};
    listed.lobbyProperties = {"pc"};
    platform::RoomOptions hidden = listed;
    hidden.isVisible = false;
    rooms(0).createRoom("A-room", listed);
    rooms(1).createRoom("B-room", listed);
    rooms(2).createRoom("C-hidden", hidden);
    ASSERT_TRUE(w.until([&] { return rooms(0).inRoom() && rooms(1).inRoom() && rooms(2).inRoom(); }));
    // Whatever loop made them, a visible room is in every list, with its listed properties only.
    ASSERT_TRUE(everyoneSees({"A-room:1", "B-room:1"}, 3)) << names(rooms(3).roomList()).size();
    for (int i = 3; i < 8; ++i) {
        ASSERT_EQ(rooms(i).roomList().size(), 2u);
        EXPECT_EQ(rooms(i).roomList()[0].customProperties, (platform::RoomProperties{{"pc", int32_t(4)}}));
    }
    // A player joins from the list (the room may be on another loop): every list counts it.
    rooms(3).joinRoom(rooms(3).roomList()[1].name);
    ASSERT_TRUE(w.until([&] { return rooms(3).inRoom(); }));
    ASSERT_TRUE(everyoneSees({"A-room:1", "B-room:2"}, 4));
    // The room ends: it leaves every list.
    rooms(0).leaveRoom();
    ASSERT_TRUE(everyoneSees({"B-room:2"}, 4));
}

TEST(SharedLobby, AListingSurvivesTheDirectoryAndAnythingElseIsNotOne) {
    server::SharedLobby::Listing l{"10.0.0.2:7000", "ludo-1.0", {"room-ab12-7", 2, 4, true, {{"pc", int32_t(4)}}}};
    const auto back = server::SharedLobby::decode(server::SharedLobby::encode(l));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->node, l.node);
    EXPECT_EQ(back->scope, l.scope);
    EXPECT_EQ(back->info.name, l.info.name);
    EXPECT_EQ(back->info.playerCount, 2);
    EXPECT_EQ(back->info.customProperties, l.info.customProperties);
    const std::string whole = server::SharedLobby::encode(l);
    for (const std::string& bad :
         {std::string(), whole.substr(0, whole.size() - 1), whole + "x", "\x02" + whole.substr(1)})
        EXPECT_FALSE(server::SharedLobby::decode(bad)) << bad.size();

    // The other nodes' rooms join this server's in one list by name, this node's own listings left out.
    server::SharedLobby lobby;
    services::RoomSummary here;
    here.name = "room-b";
    here.scope = "ludo-1.0";
    here.players = 1;
    here.maxPlayers = 2;
    lobby.changed(here);
    auto other = l;
    other.info.name = "room-a";
    auto mine = l;
    mine.node = "10.0.0.1:7000";
    mine.info.name = "room-c";
    auto elsewhere = l;
    elsewhere.scope = "ludo-2.0";
    elsewhere.info.name = "room-d";
    const uint64_t before = lobby.version();
    lobby.othersListed({{"room-a", server::SharedLobby::encode(other)},
                        {"room-c", server::SharedLobby::encode(mine)},
                        {"room-d", server::SharedLobby::encode(elsewhere)},
                        {"room-e", "junk"}},
                       "10.0.0.1:7000");
    EXPECT_NE(lobby.version(), before);
    EXPECT_EQ(names(*lobby.list("ludo-1.0")), (std::vector<std::string>{"room-a:2", "room-b:1"}));
    EXPECT_EQ(names(*lobby.list("ludo-2.0")), (std::vector<std::string>{"room-d:2"}));
    here.isVisible = false;  // hidden now: out of the list
    lobby.changed(here);
    EXPECT_EQ(names(*lobby.list("ludo-1.0")), (std::vector<std::string>{"room-a:2"}));
}

}  // namespace
