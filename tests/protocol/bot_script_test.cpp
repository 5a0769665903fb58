// The bot script: what the room creator writes and what every device reads back.
#include "online/match/protocol/bot_script.h"

#include <gtest/gtest.h>

#include "platform/random.h"

namespace {

TEST(BotScript, DefaultTurnTimeGivesAHundredThrowsAndDelaysWithinBounds) {
    // Fixed seeds make every run draw the same scripts, so a failure can be repeated.
    for (uint64_t seed : {1u, 2u, 99u}) {
        platform::RandomSource random(seed);
        const std::string text = protocol::generateBotScript(random, 20);
        const auto script = protocol::readBotScript(text);
        // The lists come out of the text, so drawing, writing and reading are all covered. The
        // assertion protects the dereferences that follow.
        ASSERT_TRUE(script) << text;
        ASSERT_EQ(script->diceValues.size(), 100u);
        ASSERT_EQ(script->delays.size(), 100u);
        bool sawOne = false, sawSix = false;
        for (int v : script->diceValues) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 6);
            sawOne |= v == 1;
            sawSix |= v == 6;
        }
        // A fair die misses a given face in 100 throws about once in 80 million, so a missing 1 or
        // 6 points to a wrong range.
        EXPECT_TRUE(sawOne && sawSix);
        for (float d : script->delays) {
            EXPECT_GE(d, 2.0f);
            EXPECT_LE(d, 2.5f);
        }
    }
}

TEST(BotScript, WrittenFormReadsBackExactly) {
    platform::RandomSource random(5);
    const protocol::BotScript drawn = protocol::drawBotScript(random, 20);
    const std::string text = protocol::writeBotScript(drawn);
    EXPECT_EQ(std::count(text.begin(), text.end(), ';'), 1);
    // Two lists of 100 have 99 commas each, together 198. One more would mean a decimal comma had
    // slipped into a delay.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 198);
    const auto back = protocol::readBotScript(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->diceValues, drawn.diceValues);
    // Compared without tolerance, so the text has to carry enough digits to restore each float
    // exactly.
    EXPECT_EQ(back->delays, drawn.delays);
    EXPECT_EQ(protocol::writeBotScript({{1, 6}, {2.0f, 2.5f}}), "1,6;2,2.5");
}

TEST(BotScript, DelayBoundsFollowTheTurnTime) {
    // The upper bounds fit an eighth of the turn time. The lower ones fit a tenth but not below
    // 1.5: for 10 s that gives 1.5 against 1.25, so the bounds cross.
    const struct { float playerTime, lo, hi; } cases[] = {{20, 2.0f, 2.5f}, {40, 4.0f, 5.0f}, {10, 1.5f, 1.25f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(protocol::botDelayMin(c.playerTime), c.lo);
        EXPECT_FLOAT_EQ(protocol::botDelayMax(c.playerTime), c.hi);
    }
    // With the bounds crossed every delay is the lower bound rather than a draw outside both.
    platform::RandomSource random(3);
    for (float d : protocol::drawBotScript(random, 10).delays) EXPECT_FLOAT_EQ(d, 1.5f);
}

TEST(BotScript, MalformedScriptsAreRefusedWithAReason) {
    // The reasons count entries from 0, so "1,7" fails at throw 1. A decimal comma as in "1;2,5"
    // makes two delays for one throw, and "1e1" is refused although 10 would lie below the refused
    // 61.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "two lists"},
        {"1,2,3", "two lists"},
        {"1,2;2.0,2.1;3", "two lists"},
        {"1,2;2.0", "as many throws as delays"},
        {"1,7;2.0,2.1", "bot throw 1"},
        {"0;2.0", "bot throw 0"},
        {"1,x;2.0,2.1", "bot throw 1"},
        {"1,;2.0,2.1", "bot throw 1"},
        {"1;", "bot delay 0"},
        {"1;-0.5", "bot delay 0"},
        {"1;61", "bot delay 0"},
        {"1;2,5", "as many throws as delays"},
        {"1;1e1", "bot delay 0"},
        {"1;nan", "bot delay 0"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(protocol::readBotScript(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    std::string tooLong;
    // Both lists are well formed and equally long, so the 101st entry is the only thing left to
    // refuse.
    for (int i = 0; i < 101; ++i) tooLong += (i ? ",1" : "1");
    std::string delays;
    for (int i = 0; i < 101; ++i) delays += (i ? ",2" : "2");
    EXPECT_FALSE(protocol::readBotScript(tooLong + ";" + delays));
    std::string error;
    // This text has no separator either, yet the reason names its length, so the size is judged
    // before the lists are.
    EXPECT_FALSE(protocol::readBotScript(std::string(5000, '1'), &error));
    EXPECT_NE(error.find("at most 4096 bytes"), std::string::npos) << error;
}

}  // namespace
