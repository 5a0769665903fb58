// The record operations: the start grant of new and never-initialised accounts, and coin changes.
#include "online/lobby/game_manager.h"
#include "online/lobby/local_ticks.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/static_strings.h"
#include "tests/lobby/lobby_fixture.h"

namespace lobby_test {
namespace {

// Calls PlayFabManager's account functions and inspects what they ask of the fake backend. A write
// shows up in backend.writes during the call, while a read is answered at deliver(), so code that
// must read first writes nothing until then. Loops over cases clear writes at the start of each
// round to count that round alone. This constant replaces the clock, which lets a record's time
// entry be compared exactly.
constexpr int64_t kFixedTicks = 639000000000000000LL;

class AccountRecordsTest : public LobbyFixture {
protected:
    AccountRecordsTest() {
        lobby::setLocalTicksClock(device, [] { return kFixedTicks; });
    }
    GameManager& gm = GameManager::Instance();
};

// Guests start with 5000 coins and avatar "0", social accounts with 20000 and "fb". The whole map
// is compared, so an extra or missing key fails too.
TEST_F(AccountRecordsTest, NewAccountRecordByKindOfAccount) {
    const struct {
        bool isSocial;
        const char* coins;
        const char* avatar;
    } cases[] = {{false, "5000", "0"}, {true, "20000", "fb"}};
    for (const auto& c : cases) {
        backend.writes.clear();
        PlayFabManager::setInitNewAccountData(c.isSocial);
        ASSERT_EQ(backend.writes.size(), 1u);
        const platform::UserData expected{
            {"TitleFirstLogin", "1"},
            {"Coins", c.coins},
            {"TotalEarnings", "0"},
            {"GamesPlayed", "0"},
            {"TwoPlayerWins", "0"},
            {"FourPlayerWins", "0"},
            {"AvatarIndex", c.avatar},
            {"Chats", ""},
            {"Emoji", ""},
            {"FortuneWheelLastFreeTime", std::to_string(kFixedTicks)},
        };
        EXPECT_EQ(backend.writes[0].changed, expected) << (c.isSocial ? "social" : "guest");
        EXPECT_EQ(backend.writes[0].permission, platform::UserDataPermission::Public);
    }
}

// A new guest record, once the sign-in has added its name and kind, reads 5000 coins.
TEST_F(AccountRecordsTest, NewGuestRecordReadsItsStartGrant) {
    PlayFabManager::setInitNewAccountData(false);
    // A copy: the two sign-in entries are added here and leave the backend's record alone.
    platform::UserData record = backend.records["OWN"];
    record["PlayerName"] = "Guest123456";
    record["LoggedType"] = "Guest";
    EXPECT_EQ(record.size(), 12u);  // ten initial keys plus the sign-in's two; "PlayerName" is the 11th constant
    gm.myPlayerData = MyPlayerData(record, false);
    EXPECT_EQ(gm.myPlayerData.GetCoins(), 5000);
    EXPECT_EQ(gm.myPlayerData.GetPlayedGamesCount(), 0);
}

// What counts is whether "TitleFirstLogin" is present, not its value: an empty string still means
// initialised, while a record with coins but no such key gets the grant.
TEST_F(AccountRecordsTest, FirstTitleLoginWritesTheGrantOnlyToUninitialisedRecords) {
    const struct {
        const char* name;
        platform::UserData stored;
        bool granted;
    } cases[] = {
        {"made by another title", {{"Coins", "70"}}, true},
        {"empty record", {}, true},
        {"already initialised", {{"TitleFirstLogin", "1"}, {"Coins", "70"}}, false},
        {"initialised, odd value", {{"TitleFirstLogin", ""}}, false},
    };
    for (const auto& c : cases) {
        backend.writes.clear();
        backend.records["ACC"] = c.stored;
        PlayFabManager::CheckIfFirstTitleLogin("ACC", true);
        // The decision depends on the stored record, so a write at this point would be a grant
        // made blindly.
        EXPECT_TRUE(backend.writes.empty()) << c.name << ": writes before the read is answered";
        deliver();
        ASSERT_EQ(backend.writes.size(), c.granted ? 1u : 0u) << c.name;
        if (c.granted) {
            EXPECT_EQ(backend.writes[0].changed.at("Coins"), "20000") << c.name;
        }
    }
}

TEST_F(AccountRecordsTest, FirstTitleLoginWithAFailedReadWritesNothing) {
    // A failed read must not be taken for an empty record. That would write the start grant and
    // could replace the coins of an existing account.
    backend.nextReadStatus = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, "offline");
    PlayFabManager::CheckIfFirstTitleLogin("ACC", false);
    deliver();
    EXPECT_TRUE(backend.writes.empty());
    EXPECT_TRUE(traced("log: CheckIfFirstTitleLogin error: Unavailable: offline"));
}

// The balance change reads the stored balance (not a fixed 5000) and stays readable at the limits.
TEST_F(AccountRecordsTest, AddCoinsStoresTheStoredBalancePlusTheAmount) {
    const struct {
        const char* stored;  // null: no "Coins" entry
        int amount;
        const char* written;
    } cases[] = {
        {"1200", 250, "1450"},
        {"5000", 250, "5250"},
        {"1200", -700, "500"},
        {nullptr, 250, "250"},
        {"garbage", 50, "50"},
        {"2147483000", 1000, "2147483647"},
        {"-2147483000", -1000, "-2147483648"},
    };
    for (const auto& c : cases) {
        backend.writes.clear();
        platform::UserData map;
        if (c.stored) map["Coins"] = c.stored;
        gm.myPlayerData = MyPlayerData(map, false);
        PlayFabManager::addCoinsRequest(c.amount);
        ASSERT_EQ(backend.writes.size(), 1u);
        EXPECT_EQ(backend.writes[0].changed, (platform::UserData{{"Coins", c.written}}))
            << (c.stored ? c.stored : "(absent)") << " + " << c.amount;
        // The local copy must change along with the write, or the next coin change would start
        // from an old balance.
        if (c.stored) {
            EXPECT_EQ(gm.myPlayerData.data->at("Coins"), c.written);
        }
    }
}

// Both changes are made before deliver(), so the second has to build on the local balance: 1000 +
// 250 for the video, less 500, gives 750. Starting from the stored 1000 again would lose the
// reward.
TEST_F(AccountRecordsTest, ConsecutiveCoinChangesAccumulate) {
    gm.myPlayerData = MyPlayerData({{"Coins", "1000"}}, false);
    PlayFabManager::addCoinsRequest(StaticStrings::rewardForVideoAd());
    PlayFabManager::addCoinsRequest(-500);
    EXPECT_EQ(gm.myPlayerData.GetCoins(), 750);
    deliver();
    EXPECT_EQ(backend.records["OWN"].at("Coins"), "750");
}

// Uses the real clock, so it can check just a range. A tick is 100 nanoseconds; a count started in
// 1970 instead of year 1 would fall far below the lower bound.
TEST(LocalTicks, SystemClockGivesTicksOfThePresentEra) {
    // 2020-01-01 and 2200-01-01 in ticks since 0001-01-01.
    const int64_t ticks = lobby::systemLocalTicks();
    EXPECT_GT(ticks, 637134336000000000LL);
    EXPECT_LT(ticks, 693937152000000000LL);
}

}  // namespace
}  // namespace lobby_test
