// The service's dice: unbiased throws, the commitment and the devices' check of a reveal, and the
// room's record of seeds and throws (what it answers, accepts, refuses and reveals).
#include "rules/fair_dice.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rules/match_codes.h"
#include "rules/match_referee.h"
#include "services/rooms/room_dice.h"
#include "services/rooms/room_referee.h"

namespace {

namespace codes = rules::codes;
const std::string kSeed(64, 'a');

// Faults targeted: a modulo bias, a digest byte read twice, throws that do not depend on k or the
// player. 10 000 throws over players and k: chi-square with 5 degrees of freedom under 15.09 (1 %).
TEST(FairDice, TenThousandThrowsPassChiSquareAtOnePercent) {
    std::array<int, 6> counts{};
    const std::string seeds = rules::seedsText({{"A", "00112233445566778899aabbccddeeff"}});
    const std::string& secret = kSeed;  // a fixed seed: the test never flakes
    for (int k = 0; k < 2500; ++k)
        for (const char* player : {"A", "B", "C", "D"}) {
            const int v = rules::drawnThrow(secret, "room-1", seeds, player, k);
            ASSERT_GE(v, 1);
            ASSERT_LE(v, 6);
            ++counts[v - 1];
        }
    double chi = 0;
    for (int c : counts) chi += (c - 10000.0 / 6) * (c - 10000.0 / 6) / (10000.0 / 6);
    EXPECT_LT(chi, 15.086) << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3] << " " << counts[4]
                           << " " << counts[5];
    const auto bots = rules::botDieValues(secret, "room-1");
    ASSERT_EQ(bots.size(), 100u);
    for (int v : bots) EXPECT_TRUE(v >= 1 && v <= 6);
    const std::string drawn = rules::randomSeedHex(rules::kSecretSeedBytes);
    EXPECT_TRUE(rules::isSeedHex(drawn, 32, 32));
    EXPECT_NE(drawn, rules::randomSeedHex(rules::kSecretSeedBytes));
}

// Faults targeted: a check that passes whatever was revealed, one that ignores a changed throw or a
// bot script written before the seed, and a fault that names the wrong throw.
TEST(FairDice, TheRevealedSeedConfirmsEveryThrowOrNamesTheFirstThatDoesNot) {
    const std::string seeds = rules::seedsText({{"A", std::string(32, '1')}, {"B", std::string(32, '2')}});
    const std::string commitment = rules::commitmentOf(kSeed);
    std::vector<rules::SeenThrow> throws;
    for (int k = 0; k < 5; ++k)
        for (const char* p : {"A", "B"}) throws.push_back({p, k, rules::drawnThrow(kSeed, "r", seeds, p, k)});
    const auto bots = rules::botDieValues(kSeed, "r");

    EXPECT_TRUE(rules::checkMatchDice(kSeed, commitment, "r", seeds, throws, bots).verified);
    const auto otherSeed = rules::checkMatchDice(std::string(64, 'b'), commitment, "r", seeds, throws, bots);
    EXPECT_FALSE(otherSeed.verified);
    EXPECT_EQ(otherSeed.fault, "The revealed seed does not match the one promised at the start");
    EXPECT_FALSE(rules::checkMatchDice("zz", commitment, "r", seeds, throws, bots).verified);

    auto forged = throws;
    forged[7].value = forged[7].value % 6 + 1;
    const auto bad = rules::checkMatchDice(kSeed, commitment, "r", seeds, forged, bots);
    EXPECT_FALSE(bad.verified);
    EXPECT_EQ(bad.faultyThrow, 7);
    auto botsBefore = bots;
    botsBefore[3] = botsBefore[3] % 6 + 1;
    EXPECT_FALSE(rules::checkMatchDice(kSeed, commitment, "r", seeds, throws, botsBefore).verified);
    // Another player's seed gives other throws: a seed really enters them.
    const std::string otherSeeds = rules::seedsText({{"A", std::string(32, '1')}, {"B", std::string(32, '3')}});
    EXPECT_FALSE(rules::checkMatchDice(kSeed, commitment, "r", otherSeeds, throws, bots).verified);
}

services::EventVerdict roll(services::RoomDice& dice, const std::string& who, int value) {
    return dice.onEvent(who, codes::DiceRoll, std::to_string(value) + ";0");
}

// Faults targeted: a throw other than the drawn one relayed, a second request that draws anew (a
// device asking until it likes the value), seeds changed after the first draw, and a reveal while
// a seeded player still plays.
TEST(RoomDice, AnswersTheDrawnThrowAcceptsOnlyItAndRevealsWhenEveryoneIsDone) {
    services::RoomDice dice("room-9");
    EXPECT_EQ(dice.commitment().size(), 64u);
    EXPECT_TRUE(roll(dice, "A", 4).relay) << "no match of the service's dice before the first seed";
    ASSERT_TRUE(dice.onEvent("A", codes::DiceSeed, std::string(32, 'a')).refusal.empty());
    ASSERT_TRUE(dice.onEvent("B", codes::DiceSeed, std::string(32, 'b')).refusal.empty());
    EXPECT_FALSE(dice.onEvent("C", codes::DiceSeed, std::string("not hex")).refusal.empty());
    EXPECT_FALSE(dice.onEvent("A", codes::DiceSeed, std::string(32, 'c')).refusal.empty()) << "a second seed";

    const auto first = dice.onEvent("A", codes::DrawThrow, int32_t{0});
    EXPECT_FALSE(first.relay);
    ASSERT_TRUE(first.answer.has_value());
    EXPECT_EQ(first.answerCode, codes::ThrowDrawn);
    EXPECT_EQ(dice.onEvent("A", codes::DrawThrow, int32_t{0}).answer, first.answer) << "asked again: the same throw";
    const int drawn = dice.throwOf("A", 0);
    EXPECT_EQ(std::get<std::string>(*first.answer), std::to_string(drawn) + ";0");
    EXPECT_FALSE(dice.onEvent("C", codes::DiceSeed, std::string(32, 'd')).refusal.empty()) << "seeds are fixed";

    const auto wrong = roll(dice, "A", drawn % 6 + 1);
    EXPECT_FALSE(wrong.relay);
    EXPECT_NE(wrong.refusal.find("Throw 1 of this player is " + std::to_string(drawn)), std::string::npos)
        << wrong.refusal;
    EXPECT_FALSE(dice.onEvent("A", codes::DiceRoll, std::string("x;0")).relay);
    EXPECT_TRUE(roll(dice, "A", drawn).relay);
    EXPECT_EQ(dice.throwsMade("A"), 1);
    EXPECT_FALSE(roll(dice, "B", dice.throwOf("B", 0) % 6 + 1).relay) << "each player has throws of its own";

    for (uint8_t code : {codes::ThrowDrawn, codes::DiceReveal, codes::EventRefused})
        EXPECT_FALSE(dice.onEvent("A", code, std::string("1;0")).relay) << "only the service raises " << int(code);
    EXPECT_FALSE(dice.onEvent("A", codes::FinishedGame, std::string("B")).relay) << "a finish in another's name";

    EXPECT_TRUE(dice.onEvent("A", codes::FinishedGame, std::string("A")).relay);
    dice.playerFinished("A");
    EXPECT_FALSE(dice.takeReveal()) << "B still plays";
    dice.playerLeft("B");
    const auto secret = dice.takeReveal();
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(rules::commitmentOf(*secret), dice.commitment());
    EXPECT_FALSE(dice.takeReveal()) << "revealed once";
}

// Faults targeted: a referee that keeps a board the devices do not share (terms that disagree),
// and one that takes terms naming a stranger or leaving out a player of the room.
TEST(RoomReferee, RefusesTermsThatDoNotFitTheRoomAndStandsDownWhenDevicesDisagree) {
    services::RoomReferee referee("room-3");
    platform::RoomState room;
    room.name = "room-3";
    room.players = {{1, "A"}, {2, "B"}};
    referee.playerEntered("A");
    referee.playerEntered("B");
    referee.onEvent(room, "A", codes::DiceSeed, std::string(32, 'a'));
    for (const char* bad : {"0;1;A,X", "0;1;B,A", "0;1;A", "3;1;A,B", "0;1;A,_BOT1", "zz", "0;1;A,B;0",
                            "0;1;A,B;600001", "0;1;A,B;20s", "0;1;A,B;20000;1"})
        EXPECT_FALSE(referee.onEvent(room, "A", codes::MatchTerms, std::string(bad)).refusal.empty()) << bad;
    EXPECT_EQ(referee.match(), nullptr);
    EXPECT_TRUE(referee.onEvent(room, "A", codes::MatchTerms, std::string("0;1;A,B")).refusal.empty());
    ASSERT_NE(referee.match(), nullptr);
    EXPECT_EQ(referee.onEvent(room, "A", codes::MatchTerms, std::string("0;1;A,B")).refusal,
              "This player's terms are set already.");
    const auto other = referee.onEvent(room, "B", codes::MatchTerms, std::string("1;1;A,B"));
    EXPECT_TRUE(other.refusal.empty());
    EXPECT_NE(other.logLine.find("disagree"), std::string::npos);
    EXPECT_EQ(referee.match(), nullptr);
}

}  // namespace
