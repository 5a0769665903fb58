// Seating a match for scenarios and tests: GameManager filled as matchmaking would, bad setups
// refused before anything happens, and the service hub owned by (and gone with) its cluster.
#include "app/scenario/match_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "app/headless/cluster.h"
#include "online/lobby/game_manager.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "services/hub/embedded_hub.h"

namespace {

namespace fs = std::filesystem;
using app::scenario::MatchSetup;

// "Guest" and six digits, as the lobby names a bot.
bool isGuestName(const std::string& name) {
    if (name.size() != 11 || name.rfind("Guest", 0) != 0) return false;
    for (std::size_t i = 5; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::string idOf(platform::Device& d) { return platform::onlineServices(d).backend->playFabId(); }

TEST(MatchSetup, FillsGameManagerAsMatchmakingWould) {
    app::headless::Cluster cluster;
    MatchSetup s;
    s.players = {"A", "B"};
    s.bots = 2;
    s.mode = MyGameMode::Quick;
    s.stake = 300;
    s.firstPlayer = 2;
    s.botScript = "3,4,5;2.25,2.5,2";
    ASSERT_EQ(app::scenario::setupMatch(cluster, s), "");
    platform::Device& a = *cluster.find("A");
    platform::Device& b = *cluster.find("B");
    for (auto [self, other, otherName] : {std::tuple{&a, &b, "B"}, std::tuple{&b, &a, "A"}}) {
        const GameManager& gm = GameManager::of(*self);
        const std::string who = self->name();
        EXPECT_EQ(gm.opponentsIDs[0], idOf(*other)) << who << ": the other human first";
        EXPECT_EQ(gm.opponentsNames[0], otherName) << who;
        EXPECT_EQ(gm.opponentsIDs[1], "_BOT1") << who;
        EXPECT_EQ(gm.opponentsIDs[2], "_BOT2") << who;
        EXPECT_TRUE(isGuestName(gm.opponentsNames[1])) << who << ": " << gm.opponentsNames[1];
        EXPECT_TRUE(isGuestName(gm.opponentsNames[2])) << who << ": " << gm.opponentsNames[2];
        EXPECT_EQ(gm.mode, MyGameMode::Quick) << who;
        EXPECT_EQ(gm.type, MyGameType::FourPlayer) << who;
        EXPECT_EQ(gm.payoutCoins, 300) << who;
        EXPECT_EQ(gm.requiredPlayers, 4) << who;
        EXPECT_EQ(gm.firstPlayerInGame, 2) << who;
        EXPECT_EQ(gm.botDiceValues, (std::vector<int>{3, 4, 5})) << who;
        EXPECT_EQ(gm.botDelays, (std::vector<float>{2.25f, 2.5f, 2.0f})) << who;
        EXPECT_EQ(gm.roomOwner, self == &a) << who << ": the first device made the room";
        const platform::RoomState* room = platform::onlineServices(*self).rooms->currentRoom();
        ASSERT_NE(room, nullptr) << who;
        EXPECT_EQ(room->playerCount(), 2) << who;
        EXPECT_EQ(self->scenes().activeSceneName(), "GameScene") << who;
    }
}

MatchSetup with(std::vector<std::string> players, int bots, int fp = -1, std::string bt = "", int stake = 500) {
    MatchSetup s;
    s.players = std::move(players);
    s.bots = bots;
    s.firstPlayer = fp;
    s.botScript = std::move(bt);
    s.stake = stake;
    return s;
}

// A second match on the same devices: each comes back as a new guest and both sit in the new room.
TEST(MatchSetup, ASecondMatchSeatsTheSameDevicesAgain) {
    app::headless::Cluster cluster;
    ASSERT_EQ(app::scenario::setupMatch(cluster, with({"A", "B"}, 0)), "");
    platform::Device& a = *cluster.find("A");
    platform::Device& b = *cluster.find("B");
    const std::string firstA = idOf(a), firstRoom = platform::onlineServices(a).rooms->currentRoom()->name;
    cluster.runSeconds(1);
    ASSERT_EQ(app::scenario::setupMatch(cluster, with({"A", "B"}, 0)), "");
    EXPECT_NE(idOf(a), firstA);
    for (platform::Device* d : {&a, &b}) {
        const platform::RoomState* room = platform::onlineServices(*d).rooms->currentRoom();
        ASSERT_NE(room, nullptr) << d->name();
        EXPECT_NE(room->name, firstRoom) << d->name();
        EXPECT_EQ(room->playerCount(), 2) << d->name();
    }
    EXPECT_EQ(GameManager::of(a).opponentsIDs[0], idOf(b));
    EXPECT_EQ(GameManager::of(b).opponentsIDs[0], idOf(a));
}

struct BadSetup {
    const char* name;
    MatchSetup setup;
    const char* error;
};

void PrintTo(const BadSetup& b, std::ostream* os) { *os << b.name; }

class RefusedSetup : public testing::TestWithParam<BadSetup> {};

// Fault targeted: a setup that half happens (devices signed in, a room made) before it fails, or a
// nonsense match that starts anyway.
TEST_P(RefusedSetup, FailsWithTheReasonAndTouchesNothing) {
    app::headless::Cluster cluster;
    EXPECT_EQ(app::scenario::setupMatch(cluster, GetParam().setup).rfind(GetParam().error, 0), 0u)
        << app::scenario::setupMatch(cluster, GetParam().setup);
    EXPECT_EQ(cluster.size(), 0u) << "no device was made";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSetup,
    testing::Values(BadSetup{"Alone", with({"A"}, 0), "a match seats 2 to 4"},
                    BadSetup{"FiveSeats", with({"A", "B"}, 3), "a match seats 2 to 4"},
                    BadSetup{"NegativeBots", with({"A", "B", "C"}, -1), "bots cannot be negative"},
                    BadSetup{"BotsAtTheTop", with({"A"}, std::numeric_limits<int>::max()), "a match seats 2 to 4"},
                    BadSetup{"SameDeviceTwice", with({"A", "A"}, 0), "device A is named twice"},
                    BadSetup{"FirstPlayerPastTheSeats", with({"A"}, 1, 2), "fp must be a player index from 0 to 1"},
                    BadSetup{"NegativeStake", with({"A"}, 1, -1, "", -5), "the stake cannot be negative"},
                    BadSetup{"MalformedBotScript", with({"A"}, 1, -1, "1,2,x;2.0"), "the bot script is malformed"}),
    [](const testing::TestParamInfo<BadSetup>& i) { return std::string(i.param.name); });

// The hub's database is open while its cluster lives and closed once the cluster is gone: the hub
// goes with its cluster instead of staying behind for the rest of the process.
TEST(MatchSetup, TheHubGoesWithItsCluster) {
    auto openFiles = [](const std::string& path) {
        int n = 0;
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const fs::path target = fs::read_symlink(e.path(), ec);
            if (!ec && target.string().rfind(path, 0) == 0) ++n;
        }
        return n;
    };
    std::string database;
    {
        app::headless::Cluster cluster;
        ASSERT_EQ(app::scenario::setupMatch(cluster, with({"A"}, 1)), "");
        services::EmbeddedHub* hub = cluster.session().hub();
        ASSERT_NE(hub, nullptr);
        database = hub->databasePath();
        ASSERT_GT(openFiles(database), 0);
    }
    EXPECT_EQ(openFiles(database), 0);
    // A new cluster (perhaps at the same address) gets a hub of its own that serves its devices.
    app::headless::Cluster again;
    ASSERT_EQ(app::scenario::setupMatch(again, with({"A"}, 1)), "");
    EXPECT_NE(again.session().hub()->databasePath(), database);
}

}  // namespace
