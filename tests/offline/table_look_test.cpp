// What the table shows the people around it: which corners take part, the line under each name,
// the seat names, stacks that keep every pawn visible and touchable, and the notes and ranking.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "app/scenes/board_layout.h"
#include "app/scenes/table_feedback.h"
#include "platform/input.h"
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

std::string text(Table& tb, const std::string& object) { return tb.object(object).get<platform::Text>()->text; }

// Fault targeted: a label that does not fit the seats in play ("Player-4" in a three-player game).
TEST(TableLook, SeatNamesNumberTheSeatsInPlay) {
    struct Case {
        int players;
        const char* colour;
        const char* name;
    };
    const Case cases[] = {{4, "yellow", "Player-4"},
                          {3, "yellow", "Player-3"},
                          {3, "blue", "Player-2"},
                          {2, "green", "Player-2"},
                          {2, "red", "Player-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " " << c.colour);
        Table tb(c.players);
        tb.t.runFrames(10);
        EXPECT_EQ(text(tb, std::string(c.colour) + "CornerName"), c.name);
        EXPECT_EQ(text(tb, std::string(c.colour) + "YardName"), c.name);
    }
}

// Faults targeted: pawns of one square drawn on top of each other while the player must choose
// among them, a stack spilling out of its square, touch areas of a stack that overlap (a touch
// meant for one pawn taking another), a stack of three or four that shows no count, and a pawn
// that keeps its stacked size or shift after its stack is broken up.
TEST(TableLook, EveryPawnOfAStackStaysVisibleAndTouchableInsideItsSquare) {
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(::testing::Message() << n << " pawns");
        Table tb(4);
        GameScript& g = tb.game();
        for (int p = 0; p < n; ++p) tb.place(p, 6);
        tb.t.runFrames(2);
        const platform::Vec3 square = g.route(kRed)[5]->position();
        if (n >= 3) {
            // Waiting for the throw: the top pawn with a badge that counts the stack.
            EXPECT_TRUE(tb.object("StackBadge0").activeSelf());
            EXPECT_EQ(text(tb, "StackBadge0Count"), std::to_string(n));
            for (int p = 0; p < n; ++p) EXPECT_EQ(g.pawn(p)->position().x, square.x) << p;
            // The player must choose: the stack spreads so each pawn can be touched.
            tb.roll(1);
            tb.t.runFrames(2);
            EXPECT_FALSE(tb.object("StackBadge0").activeSelf());
        }
        for (int p = 0; p < n; ++p) {
            const platform::Rect drawn = g.pawn(p)->worldRect();
            const platform::Rect touch = g.button(p)->gameObject().worldRect();
            EXPECT_LE(std::fabs(drawn.x + drawn.w / 2 - square.x) + drawn.w / 2, app::board::kCell / 2 + 12) << p;
            EXPECT_LE(std::fabs(drawn.y + drawn.h / 2 - square.y) + drawn.h / 2, app::board::kCell / 2 + 12) << p;
            for (int q = 0; q < p; ++q) {
                const platform::Vec3 a = g.pawn(p)->position(), b = g.pawn(q)->position();
                EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), 30) << p << " hides " << q;
                const platform::Rect o = g.button(q)->gameObject().worldRect();
                const float w = std::min(touch.x + touch.w, o.x + o.w) - std::max(touch.x, o.x);
                const float h = std::min(touch.y + touch.h, o.y + o.h) - std::max(touch.y, o.y);
                EXPECT_TRUE(w <= 0.01f || h <= 0.01f) << p << " and " << q << " share touch area";
            }
        }
        // The stack broken up: a pawn left alone stands on the centre at full size.
        for (int p = 1; p < n; ++p) tb.place(p, 0);
        tb.t.runFrames(2);
        EXPECT_EQ(g.pawn(0)->position(), square);
        EXPECT_EQ(g.pawn(0)->localScale().x, 1);
        for (int p = 1; p < n; ++p) EXPECT_EQ(g.pawn(p)->localScale().x, 1);
    }
}

// Fault targeted: a touch beside a lone ringed pawn that misses it (its touch area no larger than
// its picture).
TEST(TableLook, ATouchNearARingedPawnSelectsIt) {
    Table tb(4);
    GameScript& g = tb.game();
    tb.roll(6);
    const platform::Vec3 at = g.pawn(0)->position();
    platform::Input& input = tb.t->input();
    // 60 units from the centre of a 64-unit pawn in its yard: well outside its picture.
    input.pointerDown({at.x + 60, at.y});
    input.pointerUp({at.x + 60, at.y});
    tb.t.runSeconds(4);
    EXPECT_EQ(g.steps(0), 1);
}

// Faults targeted: a pass that shows no reason, an extra throw that goes unnoticed, and a game-over
// panel without the ranking.
TEST(TableLook, NotesAndTheRankingFollowTheTable) {
    Table tb(3);
    GameScript& g = tb.game();
    tb.roll(2);  // yellow: nothing can move
    tb.t.runFrames(2);
    EXPECT_TRUE(tb.object("yellowThrowNote").activeSelf());
    EXPECT_EQ(text(tb, "yellowThrowNote"), "No move");
    EXPECT_EQ(text(tb, "StatusLine"), "No move for Player-3");
    tb.t.runSeconds(2);
    EXPECT_FALSE(tb.object("yellowThrowNote").activeSelf());

    tb.roll(6);  // red: out of the yard, and again
    tb.touch(0);
    EXPECT_EQ(text(tb, "redThrowNote"), "+1");

    // Blue, then yellow finish: blue is first, yellow second, red last.
    g.totalBlueInHouse = 4;
    tb.roll(1);
    tb.touch(0);  // the turn passes to blue, which is home
    tb.t.runFrames(2);
    EXPECT_EQ(text(tb, "blueScreenPlace"), "1st");
    g.totalYellowInHouse = 4;
    tb.roll(1);
    tb.t.runSeconds(2);
    ASSERT_TRUE(g.gameCompletedScreen->activeSelf());
    EXPECT_EQ(text(tb, "yellowScreenPlace"), "2nd");
    const char* expected[] = {"Player-2", "Player-3", "Player-1"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(tb.object("RankPlace" + std::to_string(r)).activeInHierarchy()) << "the place's medal";
        EXPECT_EQ(text(tb, "RankName" + std::to_string(r)), expected[r]);
    }
    EXPECT_FALSE(tb.object("RankRow3").activeSelf());
}

}  // namespace
}  // namespace offline::testing

namespace offline::testing {
namespace {

// Fault targeted: a player who cannot see where a ringed pawn would go before letting go of it.
TEST(TableLook, AFingerOnARingedPawnShowsWhereItWouldLand) {
    Table tb(4);
    GameScript& g = tb.game();
    tb.place(1, 3);
    tb.roll(4);  // pawn II alone may move: hold it before it goes by itself
    const platform::Vec3 at = g.button(1)->gameObject().position();
    tb.t->input().pointerDown({at.x, at.y});
    tb.t.runFrames(2);
    ASSERT_TRUE(tb.object("LandingPreview").activeSelf());
    EXPECT_EQ(tb.object("LandingPreview").position(), g.route(kRed)[6]->position()) << "3 + 4 steps: entry 6";
    tb.t->input().pointerUp({at.x, at.y});
    tb.t.runFrames(2);
    EXPECT_FALSE(tb.object("LandingPreview").activeSelf());
}

}  // namespace
}  // namespace offline::testing
