// GameManager: one per device with its start-up values, and what the reset clears and keeps.
#include "online/lobby/game_manager.h"

#include "platform/device.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "tests/lobby/lobby_fixture.h"

namespace lobby_test {
namespace {

using GameManagerTest = LobbyFixture;

// Checks the per-device GameManager through its three ways in: Instance() for the current device,
// of() for a named one, and the class registry for access by field name. The fixture makes its
// device current, so Instance() and of(device) must give the same object. The reset test changes
// both room state and lasting choices, then checks which side of that line each field falls on.
// The tests compare addresses as well as values, since a copy would pass a check on values alone.
TEST_F(GameManagerTest, FirstRequestCreatesDefaultsAndLaterRequestsReturnTheSameObject) {
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.payoutCoins, 15000000);
    EXPECT_EQ(gm.requiredPlayers, 4);
    EXPECT_FLOAT_EQ(gm.playerTime, 20);
    EXPECT_EQ(gm.readyPlayersCount, 1);
    EXPECT_EQ(gm.type, MyGameType::TwoPlayer);
    EXPECT_EQ(gm.mode, MyGameMode::Classic);
    EXPECT_FALSE(gm.myPlayerData.hasData());
    // -1 marks that no record is loaded; a loaded record without the key reads 0.
    EXPECT_EQ(gm.myPlayerData.GetPlayedGamesCount(), -1);
    EXPECT_EQ(gm.opponentsIDs, std::vector<std::string>(3));
    EXPECT_EQ(&GameManager::Instance(), &gm);
    EXPECT_EQ(&GameManager::of(device), &gm);
}

TEST_F(GameManagerTest, EachDeviceHasItsOwn) {
    // This device is constructed but not made current, so Instance() still means the fixture's
    // device. The 500 written there must not show up in the other's defaults.
    platform::Device other(deviceConfig("other", 1));
    GameManager::Instance().payoutCoins = 500;
    EXPECT_EQ(GameManager::of(other).payoutCoins, 15000000);
    EXPECT_NE(&GameManager::of(other), &GameManager::Instance());
}

TEST_F(GameManagerTest, ResetClearsTheRoomPartAndKeepsChoiceAccountAndReferences) {
    GameManager& gm = GameManager::Instance();
    platform::SceneObject& panel = device.scenes().create("tablesCanvas");
    gm.payoutCoins = 2000;
    gm.requiredPlayers = 2;
    gm.type = MyGameType::FourPlayer;
    gm.mode = MyGameMode::Quick;
    gm.nameMy = "Ann";
    gm.tablesCanvas = &panel;
    gm.roomOwner = true;
    gm.gameSceneStarted = true;
    gm.readyPlayersCount = 4;
    gm.currentPlayersCount = 3;
    gm.offlineMode = true;
    gm.opponentDisconnected = true;
    // The three lists are spoiled in different ways: one too long, one too short, one empty. The
    // reset has to restore the length of three, not just blank the entries present.
    gm.opponentsIDs = {"a", "_BOT1", "c", "extra"};
    gm.opponentsNames = {"A"};
    gm.opponentsAvatars.clear();

    gm.resetAllData();

    EXPECT_FALSE(gm.gameSceneStarted);
    EXPECT_EQ(gm.readyPlayersCount, 1);
    EXPECT_EQ(gm.currentPlayersCount, 0);
    EXPECT_FALSE(gm.offlineMode);
    EXPECT_FALSE(gm.opponentDisconnected);
    EXPECT_EQ(gm.opponentsIDs, std::vector<std::string>(3));
    EXPECT_EQ(gm.opponentsNames, std::vector<std::string>(3));
    // ASSERT, because the loop below would pass on an empty list without checking anything.
    ASSERT_EQ(gm.opponentsAvatars.size(), 3u);
    for (const auto& a : gm.opponentsAvatars) EXPECT_EQ(a, nullptr);

    EXPECT_EQ(gm.payoutCoins, 2000);
    EXPECT_EQ(gm.requiredPlayers, 2);
    EXPECT_EQ(gm.type, MyGameType::FourPlayer);
    EXPECT_EQ(gm.mode, MyGameMode::Quick);
    EXPECT_EQ(gm.nameMy, "Ann");
    EXPECT_EQ(gm.tablesCanvas, &panel);
    EXPECT_TRUE(gm.roomOwner);  // the room-left path clears it itself
}

// Scenarios reach the shared state by name: `inspect GameManager.payoutCoins`, `set ...`.
TEST_F(GameManagerTest, FieldsAreInspectableAndSettableByName) {
    const platform::ClassInfo* info = platform::ClassRegistry::find("GameManager");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->sharedInstance, nullptr);
    // The registry works on untyped pointers, so get and set below need exactly the object that
    // Instance() returns.
    void* self = info->sharedInstance(device);
    EXPECT_EQ(self, &GameManager::Instance());

    const platform::FieldInfo* payout = info->field("payoutCoins");
    ASSERT_NE(payout, nullptr);
    EXPECT_EQ(platform::formatValue(payout->get(self)), "15000000");
    // The next line reads the field directly, which proves that set wrote to the live object and
    // not to a copy.
    ASSERT_TRUE(payout->set(self, platform::Value(250000)));
    EXPECT_EQ(GameManager::Instance().payoutCoins, 250000);

    EXPECT_EQ(platform::formatValue(info->field("opponentsIDs")->get(self)), "[\"\", \"\", \"\"]");
    // A record prints as "none" while it has no data, and as a list of key=value texts once it has
    // some.
    EXPECT_EQ(platform::formatValue(info->field("myPlayerData")->get(self)), "none");
    GameManager::Instance().myPlayerData = MyPlayerData({{"Coins", "12"}}, false);
    EXPECT_EQ(platform::formatValue(info->field("myPlayerData")->get(self)), "[\"Coins=12\"]");

    // These names are looked up as strings, so renaming a field compiles but breaks this lookup
    // and any scenario that uses the old name.
    for (const char* name : {"nameMy", "type", "mode", "requiredPlayers", "readyPlayersCount", "gameSceneStarted",
                             "playerObjects", "currentPlayer", "botDiceValues", "botDelays", "playerTime", "avatarMy",
                             "firstPlayerInGame", "isMyTurn", "diceShot", "GameScene"})
        EXPECT_NE(info->field(name), nullptr) << name;
}

}  // namespace
}  // namespace lobby_test
