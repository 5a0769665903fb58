// Player order, seats, prizes, hand-over, the bot script and the panel texts.
#include "online/match/match_rules.h"

#include <gtest/gtest.h>

namespace online {
namespace {

TEST(MatchRules, SortIsIndependentOfSlotOrder) {
    std::vector<std::string> a{"B7", "_BOT1", "A3", "_BOT2"};
    std::vector<std::string> b{"_BOT2", "A3", "_BOT1", "B7"};
    bubbleSortIds(a);
    bubbleSortIds(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.front(), "A3");
}

TEST(MatchRules, SeatsAndAssignment) {
    EXPECT_EQ(seatsInUse(2, true), (std::vector<int>{0, 2}));
    EXPECT_EQ(seatsInUse(2, false), (std::vector<int>{0, 1}));
    EXPECT_EQ(seatsInUse(3, true), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(seatAssignmentOrder(4, 2), (std::vector<int>{2, 3, 0, 1}));
}

TEST(MatchRules, PrizesTable) {
    struct Case {
        int players, first, second;
    };
    for (const Case& c : {Case{2, 1000, 0}, Case{3, 1000, 500}, Case{4, 1500, 500}, Case{1, 500, 0}}) {
        const Prizes p = prizesFor(c.players, 500);
        EXPECT_EQ(p.first, c.first) << c.players;
        EXPECT_EQ(p.second, c.second) << c.players;
    }
}

TEST(MatchRules, NextActivePlayerSkipsAndWraps) {
    EXPECT_EQ(nextActivePlayer(0, {true, false, true, true}), 2);
    EXPECT_EQ(nextActivePlayer(3, {true, false, true, true}), 0);
    EXPECT_EQ(nextActivePlayer(1, {false, true, false, false}), 1);
    EXPECT_EQ(nextActivePlayer(1, {false, false}), -1);
}

TEST(MatchRules, BotScriptIndexWraps) {
    EXPECT_EQ(botScriptIndex(0, 100), 1);
    EXPECT_EQ(botScriptIndex(99, 100), 0);
    EXPECT_EQ(botScriptIndex(5, 0), 0) << "an empty script never divides by zero";
}

TEST(MatchRules, WinRateRoundsHalfToEven) {
    EXPECT_EQ(winRateText(0, 0), "0%");
    EXPECT_EQ(winRateText(3, 0), "0%");
    EXPECT_EQ(winRateText(3, 8), "38%");
    EXPECT_EQ(winRateText(1, 8), "12%");
    EXPECT_EQ(winRateText(2, 3), "67%");
}

}  // namespace
}  // namespace online
