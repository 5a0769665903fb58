// Player order, seats, prizes, hand-over, the bot script and the panel texts.
#include "online/match/match_rules.h"

#include <gtest/gtest.h>

namespace online {
namespace {

// Calls the match rules directly with literal values, with no device or cluster. One seat test
// pins exact seats for chosen cases, and the other walks all counts from two to four players to
// show that the devices agree with each other. The remaining tests pin ordinary results together
// with edge cases such as nobody active, an empty script or no games.
TEST(MatchRules, SortIsIndependentOfSlotOrder) {
    std::vector<std::string> a{"B7", "_BOT1", "A3", "_BOT2"};
    std::vector<std::string> b{"_BOT2", "A3", "_BOT1", "B7"};
    bubbleSortIds(a);
    bubbleSortIds(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.front(), "A3");
}

TEST(MatchRules, SeatsAndAssignment) {
    EXPECT_EQ(seatOfPlayer(1, 0, 2, true), 2);
    EXPECT_EQ(seatOfPlayer(0, 1, 2, true), 2);
    // Seats count from the device's own player: 1 - 0 gives 1, and 0 - 1 wraps round four seats to
    // 3. With the diagonal flag two players sit opposite, 2 either way.
    EXPECT_EQ(seatOfPlayer(1, 0, 2, false), 1);
    EXPECT_EQ(seatOfPlayer(0, 1, 2, false), 3);
    // Three players: the empty seat follows the last player index, wherever the device's own is.
    EXPECT_EQ(seatOfPlayer(0, 1, 3, true), 3);
    EXPECT_EQ(seatOfPlayer(1, 2, 3, true), 3);
    EXPECT_EQ(seatOfPlayer(0, 2, 3, true), 2);
    // Starts at the device's own index 2 and wraps after 3.
    EXPECT_EQ(seatAssignmentOrder(4, 2), (std::vector<int>{2, 3, 0, 1}));
}

// A seating where two devices put a pair of players a different number of seats apart makes a
// landing capture on one device and not on the other.
TEST(MatchRules, EveryDeviceSeatsEveryPairTheSameDistanceApart) {
    for (int n = 2; n <= 4; ++n)
        for (bool diagonal : {true, false})
            for (int me = 0; me < n; ++me) {
                std::vector<int> seats;
                for (int p = 0; p < n; ++p) seats.push_back(seatOfPlayer(p, me, n, diagonal));
                EXPECT_EQ(seats[me], 0) << n << " players, device " << me;
                for (int a = 0; a < n; ++a)
                    for (int b = 0; b < n; ++b) {
                        if (a != b) {
                            EXPECT_NE(seats[a], seats[b]) << n << " players, device " << me;
                        }
                        // The added 4 keeps the distance non-negative: from seat 3 to seat 1, -2
                        // becomes 2.
                        const int apart = ((seats[b] - seats[a]) % 4 + 4) % 4;
                        // Device 0 is the reference; if every device matches it, any two devices
                        // match each other.
                        const int onFirst =
                            ((seatOfPlayer(b, 0, n, diagonal) - seatOfPlayer(a, 0, n, diagonal)) % 4 + 4) % 4;
                        EXPECT_EQ(apart, onFirst) << n << " players, diagonal " << diagonal << ", device " << me
                                                  << ", players " << a << " and " << b;
                    }
            }
}

// Colours drawn per device made "red" mean a different player on each screen: every player must
// have one colour everywhere, the board turned so that each device's own corner is at seat 0.
TEST(MatchRules, EveryPlayerHasOneColourOnEveryDevice) {
    for (int n = 2; n <= 4; ++n)
        for (bool diagonal : {true, false}) {
            std::vector<SeatColour> onFirst;
            for (int p = 0; p < n; ++p)
                onFirst.push_back(
                    boardColouring(colouringRowFor(0, n, diagonal)).seat[seatOfPlayer(p, 0, n, diagonal)]);
            EXPECT_EQ(colouringRowFor(0, n, diagonal), 0) << "the first device keeps the table's first row";
            for (int me = 1; me < n; ++me) {
                const BoardColouring c = boardColouring(colouringRowFor(me, n, diagonal));
                for (int p = 0; p < n; ++p)
                    EXPECT_EQ(c.seat[seatOfPlayer(p, me, n, diagonal)], onFirst[p])
                        << n << " players, diagonal " << diagonal << ", device " << me << ", player " << p;
            }
        }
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
    // A stake from a room near the top: the prize stops at the edge of a record's number.
    EXPECT_EQ(prizesFor(4, 1000000000).first, 2147483647);
    EXPECT_EQ(prizesFor(2, 2147483647).first, 2147483647);
    EXPECT_EQ(prizesFor(4, 2147483647).second, 2147483647);
}

TEST(MatchRules, NextActivePlayerSkipsAndWraps) {
    EXPECT_EQ(nextActivePlayer(0, {true, false, true, true}), 2);
    EXPECT_EQ(nextActivePlayer(3, {true, false, true, true}), 0);
    // The search comes back to the starting player when nobody else is active.
    EXPECT_EQ(nextActivePlayer(1, {false, true, false, false}), 1);
    EXPECT_EQ(nextActivePlayer(1, {false, false}), -1);
}

TEST(MatchRules, BotScriptIndexWraps) {
    // The result is the following index, (0 + 1) % 100, so 99 wraps to 0.
    EXPECT_EQ(botScriptIndex(0, 100), 1);
    EXPECT_EQ(botScriptIndex(99, 100), 0);
    EXPECT_EQ(botScriptIndex(5, 0), 0) << "an empty script never divides by zero";
}

TEST(MatchRules, WinRateRoundsHalfToEven) {
    EXPECT_EQ(winRateText(0, 0), "0%");
    EXPECT_EQ(winRateText(3, 0), "0%");
    // 37.5 goes up to the even 38, while 12.5 below goes down to the even 12.
    EXPECT_EQ(winRateText(3, 8), "38%");
    EXPECT_EQ(winRateText(1, 8), "12%");
    EXPECT_EQ(winRateText(2, 3), "67%");
}

}  // namespace
}  // namespace online
