// The room properties: the lobby matching key, and what a device takes from "fp" and "bt".
#include "online/match/protocol/room_properties.h"

#include <gtest/gtest.h>

#include "platform/random.h"

namespace {

// Checks room properties on both sides: the writer builds the lobby key, the first player index
// and the bot script, and readRoomStart turns such a map into a start state. The quick-game test
// joins the two by giving the written map straight to the reader. The other reader tests use
// hand-made maps, where a missing or unusable property must leave player 0 first and the bot lists
// empty.
TEST(RoomProperties, MatchingKeyIsModeTypeAndStakeWithoutSeparators) {
    const struct {
        MyGameMode mode;
        MyGameType type;
        int stake;
        const char* key;
    } cases[] = {
        {MyGameMode::Classic, MyGameType::TwoPlayer, 500, "ClassicTwoPlayer500"},
        {MyGameMode::Quick, MyGameType::FourPlayer, 2000, "QuickFourPlayer2000"},
        {MyGameMode::Master, MyGameType::Private, 5000000, "MasterPrivate5000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(protocol::matchingKey(c.mode, c.type, c.stake), c.key);
    EXPECT_EQ(myGameModeFromName("Quick"), MyGameMode::Quick);
    // Names match by exact case, and an unknown name gives no value rather than a default type.
    EXPECT_EQ(myGameTypeFromName("fourplayer"), std::nullopt);
}

TEST(RoomProperties, QuickGameRoomCarriesKeyScriptAndFirstPlayer) {
    for (int required : {2, 4}) {
        platform::RandomSource random(11);
        // The type stays TwoPlayer while the seat count varies, so the key must follow the type
        // and the "fp" range must follow the seat count.
        const auto props =
            protocol::quickGameRoomProperties(MyGameMode::Classic, MyGameType::TwoPlayer, 500, required, 20, random);
        // Fatal, because at() below throws when a key is missing.
        ASSERT_EQ(props.size(), 3u);
        EXPECT_EQ(std::get<std::string>(props.at("m")), "ClassicTwoPlayer500");
        const int fp = std::get<int32_t>(props.at("fp"));
        EXPECT_GE(fp, 0);
        EXPECT_LT(fp, required);
        const auto start = protocol::readRoomStart(props, required);
        EXPECT_TRUE(start.errors.empty());
        EXPECT_EQ(start.firstPlayerInGame, fp);
        EXPECT_EQ(start.botScript.diceValues.size(), 100u);
        EXPECT_EQ(start.botScript.delays.size(), 100u);
    }
    EXPECT_EQ(protocol::quickGameLobbyProperties(), (std::vector<std::string>{"m", "v"}));
}

TEST(RoomProperties, FirstPlayerDrawCoversEverySeat) {
    platform::RandomSource random(2);
    std::vector<int> seen(4);
    // 400 draws over 4 seats average 100 each, so the limit of 50 leaves wide room for chance.
    // at() throws on an index outside 0 to 3, which checks the range too.
    for (int i = 0; i < 400; ++i) ++seen.at(protocol::drawFirstPlayer(random, 4));
    for (int n : seen) EXPECT_GT(n, 50);
}

// A private room has neither property: player index 0 starts and there are no bot lists.
TEST(RoomProperties, PrivateRoomStartsWithPlayerZeroAndNoBots) {
    const auto start = protocol::readRoomStart({}, 4);
    EXPECT_EQ(start.firstPlayerInGame, 0);
    EXPECT_TRUE(start.botScript.diceValues.empty());
    EXPECT_TRUE(start.botScript.delays.empty());
    EXPECT_TRUE(start.errors.empty());
}

TEST(RoomProperties, UnusablePropertiesAreTreatedAsAbsentAndReported) {
    const struct {
        const char* name;
        platform::RoomProperties props;
        const char* error;
    } cases[] = {
        {"fp as text", {{"fp", std::string("1")}}, "\"fp\" is not an integer"},
        {"fp past the seats", {{"fp", int32_t{2}}}, "\"fp\" 2 is not a player index 0 to 1"},
        {"fp negative", {{"fp", int32_t{-1}}}, "\"fp\" -1"},
        {"bt as integer", {{"bt", int32_t{3}}}, "\"bt\" is not a text"},
        {"bt malformed", {{"bt", std::string("1,2;2.0")}}, "\"bt\" not used: a bot script has as many throws"},
    };
    // With 2 seats the valid indices are 0 and 1, so "fp" 2 is the first value past the end.
    for (const auto& c : cases) {
        const auto start = protocol::readRoomStart(c.props, 2);
        EXPECT_EQ(start.firstPlayerInGame, 0) << c.name;
        EXPECT_TRUE(start.botScript.diceValues.empty()) << c.name;
        ASSERT_EQ(start.errors.size(), 1u) << c.name;
        EXPECT_NE(start.errors[0].find(c.error), std::string::npos) << c.name << ": " << start.errors[0];
    }
}

}  // namespace
