// Tokens that were signed, but not by this service or not for now: a ticket or room token of
// another installation's key, and an expired room token, open neither the backend, nor the room
// service, nor the chat.
#include <gtest/gtest.h>

#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;
using platform::ServiceErrorCode;
using platform::UserDataPermission;

struct ChatRecorder : platform::ChatListener {
    std::vector<ServiceErrorCode> disconnects;
    bool connected = false;
    void onConnected() override { connected = true; }
    void onDisconnected(const platform::ServiceStatus& s) override { disconnects.push_back(s.code); }
};

struct RoomRecorder : platform::RoomListener {
    std::vector<platform::DisconnectCause> disconnects;
    bool connected = false;
    void onConnectedToMaster() override { connected = true; }
    void onDisconnected(platform::DisconnectCause c) override { disconnects.push_back(c); }
};

platform::ChatConnectSettings chatSettings(const std::string& id, const std::string& token) {
    platform::ChatConnectSettings s;
    s.appId = kChatApp;
    s.userId = id;
    s.authParameters = {{"username", id}, {"Token", token}};
    return s;
}

// Frames in which the chat client is serviced, as the game does every frame.
void frames(World& world, platform::Device& d, int n) {
    for (int i = 0; i < n; ++i) {
        world.frame();
        World::chat(d).service();
    }
}

// Connects both services of `d` with `token`; true when either admitted it.
bool admitted(World& world, platform::Device& d, const std::string& id, const std::string& token) {
    RoomRecorder rooms;
    ChatRecorder chat;
    World::rooms(d).addListener(&rooms);
    World::chat(d).addListener(&chat);
    World::rooms(d).connect(World::roomSettings(id, token));
    World::chat(d).connect(chatSettings(id, token));
    frames(world, d, 3);
    World::rooms(d).removeListener(&rooms);
    World::chat(d).removeListener(&chat);
    EXPECT_EQ(rooms.disconnects, (std::vector{platform::DisconnectCause::AuthenticationFailed}));
    EXPECT_EQ(chat.disconnects, (std::vector{ServiceErrorCode::InvalidToken}));
    return rooms.connected || chat.connected;
}

TEST(ForeignTokens, AnotherKeysTicketsAndTokensAndExpiredTokensAreRefused) {
    World world;
    World elsewhere;  // another installation: same title, same account names, its own signing key
    platform::Device& d = world.addDevice("d");
    const std::string id = world.signIn(d, "ann");
    auto& here = world.hub->backend();
    auto& there = elsewhere.hub->backend();
    const auto foreign = there.loginWithCustomId(kTitle, "ann", true);
    ASSERT_TRUE(foreign.result.status.ok());
    const std::string foreignRoomToken = there.getRoomServiceToken(foreign.ticket, kRoomApp).token;

    // The backend: a ticket of the other key writes and reads nothing, even for an existing id.
    const auto mine = here.loginWithCustomId(kTitle, "ann", false);
    ASSERT_TRUE(here.updateUserData(mine.ticket, {{"TotalEarnings", "10"}}, UserDataPermission::Public).ok());
    EXPECT_EQ(here.updateUserData(foreign.ticket, {{"TotalEarnings", "999999"}}, UserDataPermission::Public).code,
              ServiceErrorCode::InvalidToken);
    EXPECT_EQ(here.getRoomServiceToken(foreign.ticket, kRoomApp).status.code, ServiceErrorCode::InvalidToken);
    EXPECT_EQ(here.getUserData(mine.ticket, "").data.at("TotalEarnings"), "10");

    // The room and chat services: the other key's token, also when it names this account's id.
    EXPECT_FALSE(admitted(world, d, foreign.result.playFabId, foreignRoomToken));
    EXPECT_FALSE(admitted(world, d, id, foreignRoomToken));

    // A token of this service, past its lifetime.
    const std::string token = world.roomToken(d);
    world.hub->advance(24.0 * 3600 + 1);
    EXPECT_FALSE(admitted(world, d, id, token));
    // A fresh one still opens both.
    const std::string fresh =
        here.getRoomServiceToken(here.loginWithCustomId(kTitle, "ann", false).ticket, kRoomApp).token;
    World::rooms(d).connect(World::roomSettings(id, fresh));
    World::chat(d).connect(chatSettings(id, fresh));
    frames(world, d, 3);
    EXPECT_EQ(World::rooms(d).state(), platform::RoomClientState::ConnectedToMaster);
    EXPECT_TRUE(World::chat(d).isConnected());
}

}  // namespace
