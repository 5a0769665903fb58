// PlayerObject: the invented record of a bot seat and the fetched record of a human seat.
#include "online/lobby/player_object.h"

#include <set>

#include "platform/random.h"
#include "tests/lobby/lobby_fixture.h"

namespace lobby_test {
namespace {

using PlayerObjectTest = LobbyFixture;

// Follows a seat's record from its creation. A bot's record is drawn from a random source at once,
// while a human's is requested from the backend and filled in when the answer is delivered. The
// tests therefore look at a human seat before and after a frame, and also let the read fail or
// drop the seat while the answer is pending.
TEST_F(PlayerObjectTest, BotRecordsStayWithinTheirRanges) {
    std::set<int> coins;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        platform::RandomSource random(seed);
        // Read back through MyPlayerData, so the drawn numbers must also be stored as text its
        // readers accept; unreadable text would give 0 and miss the lower bounds.
        const MyPlayerData d(PlayerObject::inventBotRecord(random), false);
        EXPECT_GE(d.GetPlayedGamesCount(), 500);
        EXPECT_LE(d.GetPlayedGamesCount(), 999);
        EXPECT_GE(d.GetTwoPlayerWins(), 1);
        EXPECT_LE(d.GetTwoPlayerWins(), 249);
        EXPECT_GE(d.GetFourPlayerWins(), 1);
        EXPECT_LE(d.GetFourPlayerWins(), 249);
        EXPECT_GE(d.GetCoins(), 100);
        EXPECT_LE(d.GetCoins(), 999900);
        EXPECT_EQ(d.GetCoins() % 100, 0);
        EXPECT_GE(d.GetTotalEarnings(), 1000000);
        EXPECT_LE(d.GetTotalEarnings(), 4999900);
        EXPECT_EQ(d.GetTotalEarnings() % 100, 0);
        coins.insert(d.GetCoins());
    }
    // Steps of 100 from 100 to 999900 leave 9999 possible amounts, so 300 seeds may repeat a few
    // and the limit leaves room for that.
    EXPECT_GT(coins.size(), 250u);  // drawn, not fixed
}

TEST_F(PlayerObjectTest, ABotSeatAsksTheBackendNothing) {
    const auto bot = PlayerObject::create("Guest123456", "_BOT1", nullptr);
    EXPECT_TRUE(bot->isBot);
    EXPECT_TRUE(bot->isActive);
    EXPECT_TRUE(bot->data.hasData());
    EXPECT_TRUE(backend.reads.empty());
}

TEST_F(PlayerObjectTest, AHumanSeatGetsItsRecordWhenItArrives) {
    backend.records["P2"] = {{"Coins", "900"}, {"PlayerName", "Bob"}};
    const auto seat = PlayerObject::create("Bob", "P2", nullptr);
    EXPECT_FALSE(seat->isBot);
    EXPECT_FALSE(seat->data.hasData());
    // The request goes out during create, before any frame has run.
    ASSERT_EQ(backend.reads, std::vector<std::string>{"P2"});
    deliver();
    EXPECT_EQ(seat->data.GetCoins(), 900);
}

TEST_F(PlayerObjectTest, AFailedRecordReadIsLoggedAndLeavesTheSeatEmpty) {
    // No record is stored under this id, so the fake answers AccountNotFound.
    const auto seat = PlayerObject::create("Ghost", "NOPE", nullptr);
    deliver();
    EXPECT_FALSE(seat->data.hasData());
    EXPECT_TRUE(traced("log: Get player data failed for NOPE: AccountNotFound: no such account"));
}

TEST_F(PlayerObjectTest, ASeatDroppedBeforeTheAnswerIsLeftAlone) {
    backend.records["P2"] = {{"Coins", "900"}};
    std::weak_ptr<PlayerObject> weak;
    {
        // The test's only shared_ptr ends with this block, while the answer for P2 is still
        // waiting for a frame.
        const auto seat = PlayerObject::create("Bob", "P2", nullptr);
        weak = seat;
    }
    deliver();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace lobby_test
