// The record operations: the first record of new and never-initialised accounts, and coin transactions.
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

TEST_F(AccountRecordsTest, NewAccountRecordByKindOfAccount) {
    const struct {
        bool isSocial;
        const char* coins;
        const char* avatar;
    } cases[] = {{false, "5000", "0"}, {true, "20000", "fb"}};  // coins: the service's start grant
    for (const auto& c : cases) {
        backend.writes.clear();
        PlayFabManager::setInitNewAccountData(c.isSocial);
        ASSERT_EQ(backend.writes.size(), 1u);
        const platform::UserData expected{
            {"TitleFirstLogin", "1"},
            {"TotalEarnings", "0"},
            {"GamesPlayed", "0"},
            {"TwoPlayerWins", "0"},
            {"FourPlayerWins", "0"},
            {"AvatarIndex", c.avatar},
            {"Chats", ""},
            {"Emoji", ""},
            {"FortuneWheelLastFreeTime", std::to_string(kFixedTicks)},
        };
        EXPECT_EQ(backend.writes[0].changed, expected) << (c.isSocial ? "social" : "guest") << ", " << c.coins;
        EXPECT_EQ(backend.writes[0].permission, platform::UserDataPermission::Public);
    }
}

// A new guest record, once the sign-in has added its name and kind, holds no balance of the client's:
// the service put its start grant there when the account signed in first.
TEST_F(AccountRecordsTest, NewGuestRecordLeavesTheBalanceToTheService) {
    backend.records["OWN"] = {{"Coins", "5000"}};
    PlayFabManager::setInitNewAccountData(false);
    platform::UserData record = backend.records["OWN"];
    record["PlayerName"] = "Guest123456";
    record["LoggedType"] = "Guest";
    EXPECT_EQ(record.size(), 12u);  // the grant, nine initial keys and the sign-in's two
    gm.myPlayerData = MyPlayerData(record, false);
    EXPECT_EQ(gm.myPlayerData.GetCoins(), 5000);
    EXPECT_EQ(gm.myPlayerData.GetPlayedGamesCount(), 0);
}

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
        EXPECT_TRUE(backend.writes.empty()) << c.name << ": writes before the read is answered";
        deliver();
        ASSERT_EQ(backend.writes.size(), c.granted ? 1u : 0u) << c.name;
        if (c.granted) {
            EXPECT_EQ(backend.writes[0].changed.at("AvatarIndex"), "fb") << c.name;
            EXPECT_FALSE(backend.writes[0].changed.contains("Coins")) << c.name;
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

// A coin change is the service's transaction: the device asks, and its record takes what the service
// answers (also the balance it reports with a refusal); it never writes "Coins" itself.
TEST_F(AccountRecordsTest, CoinChangesKeepTheServicesAnswer) {
    const platform::ServiceStatus refused =
        platform::ServiceStatus::failure(platform::ServiceErrorCode::InvalidInput, "That is not a code of the game.");
    const struct {
        const char* name;
        platform::CoinResult answer;
        const char* shown;
    } cases[] = {
        {"paid", {platform::ServiceStatus::success(), 250, {{"Coins", "1250"}}}, "1250"},
        {"refused, balance reported", {refused, 0, {{"Coins", "900"}}}, "900"},
        {"refused, nothing reported", {refused, 0, {}}, "1000"},
    };
    for (const auto& c : cases) {
        backend.writes.clear();
        backend.coinRequests.clear();
        backend.nextCoinResult = c.answer;
        gm.myPlayerData = MyPlayerData({{"Coins", "1000"}}, false);
        PlayFabManager::addCoinsRequest({platform::CoinTransaction::VideoReward, 0, {}});
        deliver();
        ASSERT_EQ(backend.coinRequests.size(), 1u) << c.name;
        EXPECT_EQ(backend.coinRequests[0].kind, platform::CoinTransaction::VideoReward) << c.name;
        EXPECT_TRUE(backend.writes.empty()) << c.name;
        EXPECT_EQ(gm.myPlayerData.data->at("Coins"), c.shown) << c.name;
    }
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
