// The start-up session: what every device has before its first scene, one hub for all devices that
// moves with the frames, the game's scenes without the test-only ones, and a refused server address.
#include "app/session/session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/headless/cluster.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/social_share.h"
#include "services/hub/embedded_hub.h"

namespace {

struct Seen {
    std::string device;
    bool backend = false, rooms = false, chat = false, analytics = false, share = false;
};

Seen look(platform::Device& d) {
    const platform::OnlineServices& s = platform::onlineServices(d);
    return {d.name(),
            s.backend != nullptr,
            s.rooms != nullptr,
            s.chat != nullptr,
            platform::analyticsProvider(d) != nullptr,
            platform::socialShare(d) != nullptr};
}

// Targets: a device whose clients or stand-ins arrive after its first scene has started (a lobby
// scene would find no backend), and a second device left without them.
TEST(Session, EveryDeviceHasItsServicesAndStandInsBeforeItsFirstScene) {
    app::headless::Cluster cluster;
    std::vector<Seen> seen;
    cluster.onDeviceCreated([&](platform::Device& d) {
        d.scenes().registerScene("Probe", [&seen](platform::Device& dev) { seen.push_back(look(dev)); });
    });
    for (const char* name : {"A", "B", "C"}) cluster.device(name).scenes().loadScene("Probe");
    cluster.step();
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.backend && s.rooms && s.chat) << s.device << " has no online clients";
        EXPECT_TRUE(s.analytics && s.share) << s.device << " has no stand-ins";
    }
    const auto& a = platform::onlineServices(cluster.device("A"));
    const auto& b = platform::onlineServices(cluster.device("B"));
    EXPECT_NE(a.backend, b.backend) << "each device has clients of its own";
}

TEST(Session, OneHubServesEveryDeviceAndMovesWithTheFrames) {
    app::Session session;
    EXPECT_EQ(session.hub(), nullptr) << "the hub starts with the first device";
    session.device("A");
    session.device("B");
    services::EmbeddedHub* hub = session.hub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->databasePath().rfind(session.dataRoot() + "/hub/", 0), 0u) << hub->databasePath();
    for (int i = 0; i < 3; ++i) session.step(0.5f);
    EXPECT_DOUBLE_EQ(hub->now(), 1.5);
}

TEST(Session, TheGameHasItsScenesAndOnlyTestProgramsHaveTheTestScenes) {
    app::Session game;
    platform::Device& d = game.device("device");
    for (const char* scene : {"Main_Menu_local", "Ludo_local", "GameScene"}) EXPECT_TRUE(d.scenes().hasScene(scene));
    for (const char* scene : {"EngineTest", "ArtGallery"}) EXPECT_FALSE(d.scenes().hasScene(scene)) << scene;
    app::headless::Cluster tests;
    for (const char* scene : {"EngineTest", "ArtGallery", "GameScene"})
        EXPECT_TRUE(tests.device("device").scenes().hasScene(scene)) << scene;
}

// A hook added late still reaches the devices made before it, and runs after the session's own set-up.
TEST(Session, DeviceHooksRunForEarlierAndLaterDevicesAfterTheSetUp) {
    app::Session session;
    session.device("A");
    std::vector<Seen> seen;
    session.onDeviceCreated([&](platform::Device& d) {
        EXPECT_EQ(&platform::Device::current(), &d);
        seen.push_back(look(d));
    });
    session.device("B");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].device, "A");
    EXPECT_EQ(seen[1].device, "B");
    EXPECT_TRUE(seen[1].backend && seen[1].analytics);
}

// Refused rather than quietly served by the embedded hub instead of the named server.
TEST(Session, AServerAddressGivesEveryDeviceNetworkClientsAndABadOneIsRefused) {
    app::SessionConfig config;
    config.server = "localhost:0";
    try {
        app::Session session(config);
        FAIL() << "a session started for a server address without a port";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("HOST:PORT"), std::string::npos) << e.what();
    }
    config.server = "localhost:7777";
    app::Session session(config);
    platform::Device& d = session.device("device");
    EXPECT_NE(platform::onlineServices(d).backend, nullptr);
    EXPECT_EQ(session.hub(), nullptr);  // not the embedded services
}

}  // namespace
