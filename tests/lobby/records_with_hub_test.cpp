// Player records end to end through the embedded backend: the start grant, coin changes, and an
// opponent's seat reading the public record.
#include <gtest/gtest.h>

#include <memory>

#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/player_object.h"
#include "online/lobby/static_strings.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/services.h"
#include "services/hub/embedded_hub.h"

namespace {

// Runs two devices against one embedded hub and follows a player's record from sign-in through the
// start grant and coin changes to an opponent's view of it. Requests are only started by the
// calls; frames() moves devices and hub forward so that the answers arrive. Code that works on the
// current device is wrapped in a DeviceScope for alice or bob.
constexpr float kFrame = 1.0f / 30;

class RecordsWithHub : public ::testing::Test {
protected:
    RecordsWithHub() {
        services::HubConfig config;
        config.titleId = titleId();
        config.passwordStrength = services::PasswordHashStrength::Minimum;
        std::string error;
        hub = services::EmbeddedHub::create(config, error);
        EXPECT_TRUE(hub) << error;
        for (auto* d : {&alice, &bob}) hub->connectDevice(*d);
    }

    // The title id is read with a short-lived device made current, and returned by value so that
    // it outlasts that device.
    static std::string titleId() {
        platform::DeviceConfig c;
        platform::Device probe(c);
        platform::DeviceScope scope(probe);
        return StaticStrings::PlayFabTitleID();
    }
    static platform::DeviceConfig named(const char* name, uint64_t seed) {
        platform::DeviceConfig c;
        c.name = name;
        c.seed = seed;
        return c;
    }
    // Both devices step before the hub in each pass, so one exchange may take several passes;
    // callers allow three for a single request.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            alice.step(kFrame);
            bob.step(kFrame);
            hub->advance(kFrame);
        }
    }
    // The callback writes to a local by reference, so the answer must come within the three frames
    // below. Without an answer the id stays empty.
    std::string signIn(platform::Device& d, const char* customId) {
        std::string id;
        platform::DeviceScope scope(d);
        platform::onlineServices(d).backend->loginWithCustomId(StaticStrings::PlayFabTitleID(), customId, true,
                                                               [&](const platform::LoginResult& r) {
                                                                   EXPECT_TRUE(r.status.ok()) << r.status.message;
                                                                   id = r.playFabId;
                                                               });
        frames(3);
        return id;
    }
    // Fetches the device's own record into GameManager, as the sign-in does.
    void loadOwnRecord(platform::Device& d) {
        platform::onlineServices(d).backend->getUserData("", [&d](const platform::UserDataResult& r) {
            // A failed ASSERT leaves only this lambda: myPlayerData keeps its old value and the
            // test carries on.
            ASSERT_TRUE(r.status.ok()) << r.status.message;
            GameManager::of(d).myPlayerData = MyPlayerData(r.data, false);
        });
        frames(3);
    }

    platform::Device alice{named("alice", 1)};
    platform::Device bob{named("bob", 2)};
    // Declared last and so destroyed first, while the devices connected to it still exist.
    std::unique_ptr<services::EmbeddedHub> hub;
};

TEST_F(RecordsWithHub, GrantOnceThenCoinsChangeAndOpponentsReadTheRecord) {
    const std::string aliceId = signIn(alice, "alice-device");
    ASSERT_FALSE(aliceId.empty());
    signIn(bob, "bob-device");

    {
        platform::DeviceScope scope(alice);
        PlayFabManager::CheckIfFirstTitleLogin(aliceId, false);
    }
    // Six frames, because the check first reads the record and only writes once that read is
    // answered.
    frames(6);
    loadOwnRecord(alice);
    EXPECT_EQ(GameManager::of(alice).myPlayerData.GetCoins(), 5000);
    EXPECT_EQ(GameManager::of(alice).myPlayerData.GetPlayedGamesCount(), 0);

    {
        platform::DeviceScope scope(alice);
        PlayFabManager::addCoinsRequest({platform::CoinTransaction::VideoReward, 0, {}});  // + 250
        PlayFabManager::addCoinsRequest({platform::CoinTransaction::ChatPack, 1, {}});     // - 5000
        // A second sign-in check must not hand out the grant again.
        PlayFabManager::CheckIfFirstTitleLogin(aliceId, false);
    }
    frames(6);
    loadOwnRecord(alice);
    // 5000 + 250 - 5000 = 250. The reward is asked for first, and a second grant would leave a
    // higher balance.
    EXPECT_EQ(GameManager::of(alice).myPlayerData.GetCoins(), 250);
    EXPECT_EQ(GameManager::of(alice).myPlayerData.GetChats(), ";'1'");

    std::shared_ptr<PlayerObject> seat;
    {
        platform::DeviceScope scope(bob);
        seat = PlayerObject::create("Alice", aliceId, nullptr);
    }
    frames(3);
    // The seat starts its read when it is created, through bob's backend, and has data only after
    // the answer.
    ASSERT_TRUE(seat->data.hasData());
    EXPECT_EQ(seat->data.GetCoins(), 250);
    // The initial avatar of a guest account, which alice became through the false passed to the
    // first-login check.
    EXPECT_EQ(seat->data.GetAvatarIndex(), "0");
}

}  // namespace
