// Headless devices on one clock: naming, data folders, stepping order, trace prefixes, the test helper.
#include "app/headless/cluster.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/headless/test_device.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

using app::headless::Cluster;
using app::headless::ClusterConfig;

ClusterConfig bare() {
    ClusterConfig c;
    c.registerScenes = false;
    c.testScenes = false;
    c.onlineServices = false;
    c.standIns = false;
    return c;
}

TEST(Cluster, FramesForRoundsToWholeFrames) {
    struct {
        double seconds;
        int frames;
    } cases[] = {{0, 0}, {-1, 0}, {1, 30}, {0.5, 15}, {0.01, 0}, {0.02, 1}, {2.5, 75}, {1.0 / 30, 1}};
    for (const auto& c : cases) EXPECT_EQ(app::headless::framesFor(c.seconds), c.frames) << c.seconds;
}

TEST(Cluster, PrefixesEveryLineOnceThereAreSeveralDevices) {
    Cluster cluster(bare());
    std::vector<std::string> lines;
    cluster.setOutput([&](std::string_view l) { lines.emplace_back(l); });
    // While "a" is alone its lines carry no prefix. Creating "b" turns the prefix on for later
    // lines of both devices.
    platform::Device& a = cluster.device("a");
    a.log().info("alone");
    platform::Device& b = cluster.device("b");
    a.log().info("one");
    // trace() passes its text on as it is, while log().info() puts "log: " before it.
    b.trace("vibrate");
    cluster.print(a, "a printed line");
    EXPECT_EQ(lines, (std::vector<std::string>{"log: alone", "[a] log: one", "[b] vibrate", "[a] a printed line"}));
    EXPECT_EQ(&cluster.device("a"), &a) << "a name gives the same device again";
    EXPECT_EQ(&cluster.current(), &a) << "the first device is the current one";
}

// Targets: devices sharing a data folder (their prefs would mix), devices sharing a seed,
// a name that escapes the data root.
TEST(Cluster, GivesEachDeviceItsOwnFolderAndSeed) {
    Cluster cluster(bare());
    platform::Device& first = cluster.device("device");
    platform::Device& second = cluster.device("bob");
    // The first device uses the data root itself; a later one gets a subfolder with its name,
    // which is why names are restricted below.
    EXPECT_EQ(first.services().dataFolder(), cluster.dataRoot());
    EXPECT_EQ(second.services().dataFolder(), (std::filesystem::path(cluster.dataRoot()) / "bob").string());
    EXPECT_NE(first.config().seed, second.config().seed);
    for (const char* bad : {"", "..", "a/b", "a b", "x\\y"})
        EXPECT_THROW(cluster.device(bad), std::invalid_argument) << bad;
}

TEST(Cluster, RemovesItsTemporaryDataRoot) {
    std::string root;
    {
        Cluster cluster(bare());
        // The path is copied out because the cluster is gone when it is checked again.
        root = cluster.dataRoot();
        EXPECT_TRUE(std::filesystem::is_directory(root));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

// Frame hooks run before the devices of each frame, devices step in creation order on the same
// clock, and a device hook added late still sees the devices made before it.
TEST(Cluster, StepsHooksThenDevicesInOrder) {
    Cluster cluster(bare());
    std::vector<std::string> order;
    cluster.onFrame([&](float dt) {
        EXPECT_FLOAT_EQ(dt, app::headless::kFrameTime);
        order.push_back("hook");
    });
    platform::Device& a = cluster.device("a");
    platform::Device& b = cluster.device("b");
    std::vector<std::string> seen;
    cluster.onDeviceCreated([&](platform::Device& d) { seen.push_back(d.name()); });
    cluster.device("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));

    // One second is 30 frames, and the hook runs once per frame, not once per device, so it adds
    // 30 entries.
    cluster.runSeconds(1);
    EXPECT_EQ(order.size(), 30u);
    EXPECT_EQ(cluster.frameCount(), 30u);
    EXPECT_EQ(a.time().frameCount(), 30u);
    EXPECT_EQ(b.time().frameCount(), 30u);
    EXPECT_NEAR(a.time().time(), 1.0, 1e-5);
}

TEST(TestDevice, LoadsAScenePressesAndRecordsTheTrace) {
    app::headless::TestDevice t("EngineTest");
    EXPECT_TRUE(t.traced("scene: EngineTest"));
    EXPECT_TRUE(t.traced("log: visit 1, load 1"));
    // Drops the lines from loading, so the exact comparison below sees only what the press caused.
    t.clearTrace();
    EXPECT_TRUE(t.press("LogPress"));
    EXPECT_EQ(t.trace(), (std::vector<std::string>{"log: pressed LogPress 1"}));
    EXPECT_FALSE(t.press("card")) << "no widget";
    EXPECT_FALSE(t.press("Nobody"));
    t.runSeconds(1.1);
    EXPECT_EQ(t.traceStartingWith("log: routine").size(), 2u);
    EXPECT_EQ(&platform::Device::current(), &t.device()) << "test code reaches the device's statics";
    EXPECT_TRUE(std::filesystem::is_directory(t.dataFolder()));
}

}  // namespace
