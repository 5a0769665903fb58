// Lifetimes in the embedded hub: whichever of a device and the hub goes first, nothing dangles.
#include <gtest/gtest.h>

#include "tests/services/hub_fixture.h"

namespace {

using namespace servicetest;

// A hub that can't be created is reported with its error text, but the test goes on and the null
// pointer is returned as it is.
std::unique_ptr<services::EmbeddedHub> makeHub() {
    services::HubConfig config;
    config.titleId = kTitle;
    config.passwordStrength = services::PasswordHashStrength::Minimum;
    std::string error;
    auto hub = services::EmbeddedHub::create(config, error);
    EXPECT_TRUE(hub) << error;
    return hub;
}

TEST(EmbeddedHub, ADeviceThatGoesAwayLeavesItsRoom) {
    World world;
    platform::Device& a = world.addDevice("a");
    world.online(a, "a");
    struct : platform::RoomListener {
        std::vector<std::string> gone;
        void onPlayerLeftRoom(const platform::RoomPlayer& p) override { gone.push_back(p.name); }
    } rec;
    World::rooms(a).addListener(&rec);
    platform::RoomOptions options;
    World::rooms(a).createRoom("r", options);
    world.frames(2);

    // This device is kept outside the world so that the test can destroy it while the hub and the
    // other device live on. The world's frames don't step it, so the test steps it by hand.
    auto b = std::make_unique<platform::Device>(platform::DeviceConfig{});
    world.hub->connectDevice(*b);
    // Sign b in by hand: it is not one of the world's devices.
    std::string id, token;
    World::backend(*b).loginWithCustomId(kTitle, "b", true, [&](const platform::LoginResult& r) { id = r.playFabId; });
    // The callback fills in the id during this step, and the next step does the same for the
    // token. The connect below needs both.
    b->step(kFrame);
    World::backend(*b).getRoomServiceToken(kRoomApp, [&](const platform::TokenResult& r) { token = r.token; });
    b->step(kFrame);
    World::rooms(*b).connect(World::roomSettings(id, token));
    World::rooms(*b).joinRoom("r");
    b->step(kFrame);
    ASSERT_TRUE(World::rooms(*b).inRoom());

    b.reset();
    world.frames(2);
    // The room knows its players by backend id, not by the custom id "b", and the leave must be
    // reported exactly once.
    EXPECT_EQ(rec.gone, (std::vector<std::string>{id}));
    EXPECT_EQ(World::rooms(a).currentRoom()->playerCount(), 1);
}

TEST(EmbeddedHub, AHubThatGoesAwayLeavesNoDanglingClientsOrCallbacks) {
    platform::Device device(platform::DeviceConfig{});
    auto hub = makeHub();
    const platform::OnlineServices s = hub->connectDevice(device);
    EXPECT_EQ(hub->connectDevice(device).rooms, s.rooms);  // connecting twice keeps the clients
    bool answered = false;
    s.backend->loginWithCustomId(kTitle, "x", true, [&](const platform::LoginResult&) { answered = true; });
    // The login is still unanswered here. The step that follows would run its callback if the
    // device kept the request after the hub was gone.
    hub.reset();
    device.step(kFrame);
    EXPECT_FALSE(answered);
    // The test asks the device again because the copy in s still holds the pointers from before
    // the reset.
    EXPECT_EQ(platform::onlineServices(device).backend, nullptr);
    EXPECT_EQ(platform::onlineServices(device).rooms, nullptr);
    EXPECT_EQ(platform::onlineServices(device).chat, nullptr);
}

}  // namespace
