// MyPlayerData: every reader on missing, unreadable and stored values, the local avatar and name
// of one's own record, and what UpdateUserData changes locally and sends.
#include "online/lobby/my_player_data.h"

#include "analytics/static_game_variables_controller.h"
#include "online/lobby/game_manager.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "tests/lobby/lobby_fixture.h"

namespace lobby_test {
namespace {

using MyPlayerDataTest = LobbyFixture;

// Targets readers that trust the stored text: an unreadable or overflowing number must read as 0.
TEST_F(MyPlayerDataTest, IntegerReadersTakeTheStoredDecimalOrZero) {
    // A value counts only if the whole text is a decimal int: a leading blank or plus sign, a
    // fraction or a trailing letter gives 0. 2147483647 is the largest that fits and one more
    // reads 0. The smallest is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit an int.
    const struct {
        const char* stored;  // null: key absent
        int expected;
    } cases[] = {
        {nullptr, 0},
        {"1200", 1200},
        {"0", 0},
        {"-250", -250},
        {"", 0},
        {"12a", 0},
        {" 12", 0},
        {"+12", 0},
        {"1.5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", -2147483647 - 1},
        {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        // All five readers go through the same table, so one that parses differently from the rest
        // fails with its key in the message.
        for (const char* key : {MyPlayerData::CoinsKey, MyPlayerData::TotalEarningsKey, MyPlayerData::TwoPlayerWinsKey,
                                MyPlayerData::FourPlayerWinsKey, MyPlayerData::GamesPlayedKey}) {
            // The unrelated entry keeps the map filled when the tested key is absent, so that case
            // means a missing key and not an empty record.
            platform::UserData map{{"Other", "7"}};
            if (c.stored) map[key] = c.stored;
            const MyPlayerData d(map, false);
            // The keys are turned into std::string because == on two char pointers would compare
            // addresses, not text.
            const int got = std::string(key) == MyPlayerData::CoinsKey            ? d.GetCoins()
                            : std::string(key) == MyPlayerData::TotalEarningsKey  ? d.GetTotalEarnings()
                            : std::string(key) == MyPlayerData::TwoPlayerWinsKey  ? d.GetTwoPlayerWins()
                            : std::string(key) == MyPlayerData::FourPlayerWinsKey ? d.GetFourPlayerWins()
                                                                                  : d.GetPlayedGamesCount();
            EXPECT_EQ(got, c.expected) << key << " = " << (c.stored ? c.stored : "(absent)");
        }
    }
}

// The -1 lets callers tell "no record yet" from a record with no games, which reads 0. The other
// readers give the same result in both situations.
TEST_F(MyPlayerDataTest, WithoutARecordOnlyGamesPlayedDiffers) {
    const MyPlayerData none;
    EXPECT_EQ(none.GetCoins(), 0);
    EXPECT_EQ(none.GetTotalEarnings(), 0);
    EXPECT_EQ(none.GetPlayedGamesCount(), -1);
    EXPECT_EQ(none.GetEmoji(), "error");
    EXPECT_EQ(none.GetPlayerName(), "Error");
    EXPECT_EQ(none.GetAvatarIndex(), "");
}

// A default stands for a missing key only: an Emoji stored as empty text comes back empty and not
// as "error".
TEST_F(MyPlayerDataTest, TextReadersAndTheirDefaults) {
    const MyPlayerData empty(platform::UserData{}, false);
    EXPECT_EQ(empty.GetAvatarIndex(), "");
    EXPECT_EQ(empty.GetChats(), "");
    EXPECT_EQ(empty.GetEmoji(), "error");
    EXPECT_EQ(empty.GetPlayerName(), "Error");
    const MyPlayerData full({{"AvatarIndex", "fb"}, {"Chats", "0;2"}, {"Emoji", ""}, {"PlayerName", "Ann;B"}}, false);
    EXPECT_EQ(full.GetAvatarIndex(), "fb");
    EXPECT_EQ(full.GetChats(), "0;2");
    EXPECT_EQ(full.GetEmoji(), "");
    EXPECT_EQ(full.GetPlayerName(), "Ann;B");
}

// One's own record sets the local picture and name; someone else's leaves them alone.
TEST_F(MyPlayerDataTest, OwnRecordSelectsTheLocalAvatarAndName) {
    // The container must be in the scene before a record is built, since building one's own record
    // picks the picture. Each avatar carries its index in its name, so a wrong choice is visible.
    auto& container = device.scenes().create("StaticGameVariablesContainer").add<StaticGameVariablesController>();
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_shared<platform::Picture>();
        p->name = "avatar_" + std::to_string(i);
        container.avatars.push_back(p);
    }
    auto fb = std::make_shared<platform::Picture>();
    fb->name = "social";
    GameManager& gm = GameManager::Instance();
    gm.facebookAvatar = fb;

    // "fb" selects the social picture and 0 to 3 select a built-in one. Anything else falls back
    // to avatar_0: absent, not a number, negative, too large for an int, or 4, which is one past
    // the end.
    const struct {
        const char* avatarIndex;  // null: absent
        const char* expectedPicture;
    } cases[] = {
        {"fb", "social"},  {"3", "avatar_3"},  {"0", "avatar_0"}, {nullptr, "avatar_0"},
        {"x", "avatar_0"}, {"-1", "avatar_0"}, {"4", "avatar_0"}, {"99999999999", "avatar_0"},
    };
    for (const auto& c : cases) {
        platform::UserData map{{"PlayerName", "Ann"}};
        if (c.avatarIndex) map["AvatarIndex"] = c.avatarIndex;
        // Cleared each time, so a picture left from the previous case cannot pass for this one's
        // result.
        gm.avatarMy = nullptr;
        // Passing true marks the record as one's own; the constructor then sets avatarMy and
        // nameMy, which is all this test looks at.
        MyPlayerData mine(map, true);
        ASSERT_NE(gm.avatarMy, nullptr) << (c.avatarIndex ? c.avatarIndex : "(absent)");
        EXPECT_EQ(gm.avatarMy->name, c.expectedPicture) << (c.avatarIndex ? c.avatarIndex : "(absent)");
        EXPECT_EQ(gm.nameMy, "Ann");
    }

    MyPlayerData nameless(platform::UserData{}, true);
    EXPECT_EQ(gm.nameMy, "Error");
    gm.nameMy = "Ann";
    // Treated as one's own, this record would give "Bob" and avatar_2. The checks below expect the
    // values set before it.
    MyPlayerData theirs({{"PlayerName", "Bob"}, {"AvatarIndex", "2"}}, false);
    EXPECT_EQ(gm.nameMy, "Ann");
    EXPECT_EQ(gm.avatarMy->name, "avatar_0");
}

// No container is created here, so there is no picture to choose. The name must still be set: the
// missing avatars may not cut the rest of the constructor short.
TEST_F(MyPlayerDataTest, OwnRecordWithoutTheAvatarContainerSaysSo) {
    MyPlayerData mine({{"AvatarIndex", "2"}, {"PlayerName", "Ann"}}, true);
    EXPECT_EQ(GameManager::Instance().avatarMy, nullptr);
    EXPECT_EQ(GameManager::Instance().nameMy, "Ann");
    EXPECT_TRUE(traced("log: No built-in avatars: the scene has no StaticGameVariablesContainer with avatars"));
}

// The local copy takes over only keys it already has, while the backend gets the whole change.
// Here Coins changes in both places and Emoji is only sent.
TEST_F(MyPlayerDataTest, UpdateChangesKnownKeysLocallyAndSendsEverythingPublicly) {
    MyPlayerData d({{"Coins", "100"}, {"Chats", ""}}, false);
    d.UpdateUserData({{"Coins", "350"}, {"Emoji", "1"}});

    EXPECT_EQ(d.data->at("Coins"), "350");
    EXPECT_FALSE(d.data->contains("Emoji"));  // appears with the next read of the record
    ASSERT_EQ(backend.writes.size(), 1u);
    EXPECT_EQ(backend.writes[0].changed, (platform::UserData{{"Coins", "350"}, {"Emoji", "1"}}));
    EXPECT_EQ(backend.writes[0].permission, platform::UserDataPermission::Public);

    deliver();
    EXPECT_TRUE(traced("log: UpdateUserData success"));
}

// Two frames are run because a retry started from the failure callback might show up only in the
// second one.
TEST_F(MyPlayerDataTest, FailedWriteIsLoggedAndNotRetried) {
    backend.nextWriteStatus = platform::ServiceStatus::failure(platform::ServiceErrorCode::StorageFailed, "disk full");
    MyPlayerData d({{"Coins", "100"}}, false);
    d.UpdateUserData({{"Coins", "200"}});
    deliver();
    deliver();
    EXPECT_EQ(backend.writes.size(), 1u);
    EXPECT_TRUE(traced("log: UpdateUserData error: StorageFailed: disk full"));
}

// The local change must not depend on the write being sent. No frame is run here, so both the new
// value and the log line have to be there as soon as the call returns.
TEST_F(MyPlayerDataTest, WithoutABackendTheWriteIsLoggedAndTheLocalCopyStillChanges) {
    platform::onlineServices(device).backend = nullptr;
    MyPlayerData d({{"Coins", "100"}}, false);
    d.UpdateUserData({{"Coins", "200"}});
    EXPECT_EQ(d.GetCoins(), 200);
    EXPECT_TRUE(traced("log: UpdateUserData failed: no backend service on this device"));
}

}  // namespace
}  // namespace lobby_test
