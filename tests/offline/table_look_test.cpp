// What the player corners tell the people at the table: which corners take part, and the line
// under each name that says whose turn it is and what to do next.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/widgets.h"
#include "table_fixture.h"

namespace offline::testing {
namespace {

std::string hint(Table& tb, const char* colour) {
    return tb.object(std::string(colour) + "CornerHint").get<platform::Text>()->text;
}

// Fault targeted: a corner card (name, die slot) shown for a colour that does not play, so that two
// cards read "Player-2" in a two-player game.
TEST(TableLook, OnlyTheCornersOfColoursInPlayShowACard) {
    struct Case {
        int players;
        std::array<bool, 4> shown;  // red, green, blue, yellow
    };
    const Case cases[] = {
        {2, {true, true, false, false}}, {3, {true, false, true, true}}, {4, {true, true, true, true}}};
    static const char* kCorners[] = {"redCorner", "greenCorner", "blueCorner", "yellowCorner"};
    static const char* kYardLabels[] = {"redPlayerfirst", "greenPlayersecond", "Blueplayerthird", "yellowplayerfourth"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        Table tb(c.players);
        for (int colour = 0; colour < kColours; ++colour) {
            EXPECT_EQ(tb.object(kCorners[colour]).activeInHierarchy(), c.shown[colour]) << colour;
            EXPECT_EQ(tb.object(kYardLabels[colour]).activeInHierarchy(), c.shown[colour]) << colour;
        }
    }
}

// Faults targeted: a hint left on the previous colour after a hand-over, "Tap the die" while the die
// is locked, or a call to action after the game has ended.
TEST(TableLook, TheHintFollowsTheTurn) {
    Table tb(4);
    GameScript& g = tb.game();
    tb.t.runFrames(1);
    EXPECT_EQ(hint(tb, "red"), "Tap the die");
    EXPECT_EQ(hint(tb, "blue"), "Waiting");

    tb.t->random().scriptNext(6);
    tb.t.press("DiceRollButton");
    tb.t.runFrames(1);
    EXPECT_EQ(hint(tb, "red"), "") << "the die is rolling";
    tb.t.runSeconds(0.85);
    EXPECT_EQ(hint(tb, "red"), "Move a pawn");

    tb.touch(0);
    tb.roll(3);  // the pawn on the start square moves: red still chooses
    EXPECT_EQ(hint(tb, "red"), "Move a pawn");
    tb.touch(0);
    EXPECT_EQ(g.playerTurn, "BLUE");
    EXPECT_EQ(hint(tb, "blue"), "Tap the die");
    EXPECT_EQ(hint(tb, "red"), "Waiting");

    g.totalRedInHouse = 4;
    tb.t.runFrames(1);
    EXPECT_EQ(hint(tb, "red"), "All home!");

    g.playerTurn = "NONE";
    tb.t.runFrames(1);
    EXPECT_EQ(hint(tb, "blue"), "") << "nothing to do once the game is over";
}

}  // namespace
}  // namespace offline::testing
