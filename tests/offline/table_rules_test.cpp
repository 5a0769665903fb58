// The offline table's rules on a running scene: turn order and passing, the choice of movable
// pawns, moves and extra throws, captures, completion and the end of the game, vibration.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "offline/sound_manager_script.h"
#include "settings/main_control.h"
#include "table_fixture.h"

namespace offline::testing {
namespace {

constexpr int kRedI = 0, kRedII = 1, kGreenI = 4, kGreenII = 5;
constexpr int kSize = 57;

// Faults targeted: a wrong successor in the turn table, a die or frame left at the previous colour,
// pawns of a colour out of play left on the board.
TEST(OfflineTurns, PassesFollowTheTurnTableForEachCount) {
    struct Case {
        int players;
        std::vector<std::string> turns;
        std::vector<int> hiddenColours;
    };
    const Case cases[] = {
        {4, {"RED", "BLUE", "GREEN", "YELLOW", "RED"}, {}},
        {3, {"YELLOW", "RED", "BLUE", "YELLOW"}, {kGreen}},
        {2, {"RED", "GREEN", "RED"}, {kBlue, kYellow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        Table tb(c.players);
        GameScript& g = tb.game();
        for (int colour : c.hiddenColours)
            for (int k = 0; k < 4; ++k)
                EXPECT_FALSE(g.pawn(firstPawnOf(static_cast<Colour>(colour)) + k)->activeSelf());
        EXPECT_EQ(g.playerTurn, c.turns[0]);
        for (std::size_t i = 1; i < c.turns.size(); ++i) {
            tb.roll(3);  // every pawn is in its yard: nothing may move
            ASSERT_EQ(g.playerTurn, c.turns[i]);
            const int colour = colourOfTurn(g.playerTurn);
            EXPECT_EQ(g.diceRoll->position(), (g.*GameScript::colourMembers(colour).diceAnchor)->position());
            for (int o = 0; o < kColours; ++o)
                EXPECT_EQ((g.*GameScript::colourMembers(o).frame)->activeSelf(), o == colour) << o;
            EXPECT_TRUE(g.DiceRollButton->touchable());
            EXPECT_EQ(g.selectDiceNumAnimation, 0);
        }
    }
}

TEST(OfflineTurns, CountOutsideTwoToFourNeverPasses) {
    Table tb(0);
    GameScript& g = tb.game();
    for (int p = 0; p < kPawns; ++p) EXPECT_TRUE(g.pawn(p)->activeSelf());
    tb.roll(3);
    EXPECT_EQ(g.playerTurn, "RED");
    EXPECT_FALSE(g.DiceRollButton->touchable());  // the pass stopped before InitializeDice
}

// Faults targeted: off-by-one in "size - steps >= n", home pawns ringed, yard pawns ringed without a six.
TEST(OfflineSelection, RingsExactlyThePawnsThatMayMove) {
    struct Case {
        int steps, thrown;
        bool ringed;
    };
    const Case cases[] = {{55, 1, true}, {55, 2, true}, {55, 3, false}, {kSize, 1, false}, {kSize, 6, false},
                          {0, 6, true},  {0, 5, false}, {10, 6, true},  {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "steps " << c.steps << " throw " << c.thrown);
        Table tb(4);
        tb.place(kRedI, c.steps);
        tb.roll(c.thrown);
        GameScript& g = tb.game();
        EXPECT_EQ(g.border(kRedI)->activeSelf(), c.ringed);
        EXPECT_EQ(g.button(kRedI)->interactable, c.ringed);
        // The others are in the yard: they are ringed exactly on a six.
        EXPECT_EQ(g.border(kRedII)->activeSelf(), c.thrown == 6);
        const bool anyRing = c.ringed || c.thrown == 6;
        EXPECT_EQ(g.playerTurn, anyRing ? "RED" : "BLUE");
        if (anyRing) {
            EXPECT_EQ(g.selectDiceNumAnimation, c.thrown);
            EXPECT_TRUE(g.dieFace(c.thrown)->activeSelf());
            EXPECT_FALSE(g.DiceRollButton->touchable());
        }
    }
}

TEST(OfflineMoves, SixLeavesTheYardOntoTheStartAndThrowsAgain) {
    Table tb(4);
    tb.roll(6);
    tb.touch(kRedI);
    GameScript& g = tb.game();
    EXPECT_EQ(g.redPlayerI_Steps, 1);
    EXPECT_EQ(g.redPlayerI->position(), g.redMovementBlocks[0]->position());
    EXPECT_EQ(RedPlayerI_Script::redPlayerI_ColName(), "Star");
    EXPECT_EQ(g.currentPlayerName, "RED PLAYER I");
    EXPECT_EQ(g.playerTurn, "RED");
    EXPECT_TRUE(g.DiceRollButton->touchable());
    EXPECT_FALSE(g.border(kRedI)->activeSelf());
}

// Fault targeted: a move that stops on the wrong square, or a turn that does not pass after 1-5.
TEST(OfflineMoves, ShortMovesPassTheTurnAndSixesDoNot) {
    struct Case {
        int players, thrown;
        const char* next;
    };
    const Case cases[] = {{4, 3, "BLUE"}, {3, 1, "BLUE"}, {2, 5, "GREEN"}, {4, 6, "RED"}, {2, 6, "RED"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, throw " << c.thrown);
        Table tb(c.players);
        GameScript& g = tb.game();
        g.playerTurn = "RED";
        tb.place(kRedI, 1);
        tb.roll(c.thrown);
        tb.touch(kRedI);
        EXPECT_EQ(g.redPlayerI_Steps, 1 + c.thrown);
        EXPECT_EQ(g.redPlayerI->position(), g.redMovementBlocks[c.thrown]->position());
        EXPECT_EQ(RedPlayerI_Script::redPlayerI_ColName(), g.redMovementBlocks[c.thrown]->name());
        EXPECT_EQ(g.playerTurn, c.next);
    }
}

TEST(OfflineMoves, ThreeSixesInARowKeepTheTurn) {
    Table tb(4);
    GameScript& g = tb.game();
    tb.place(kRedI, 1);
    for (int i = 0; i < 3; ++i) {
        tb.roll(6);
        tb.touch(kRedI);
        EXPECT_EQ(g.playerTurn, "RED");
    }
    EXPECT_EQ(g.redPlayerI_Steps, 19);
}

TEST(OfflineMoves, ExactThrowMovesHomeAndSwitchesThePawnOff) {
    Table tb(4);
    GameScript& g = tb.game();
    tb.place(kRedI, kSize - 4);
    g.currentPlayerName = "RED PLAYER II";
    tb.roll(4);
    tb.touch(kRedI);
    EXPECT_EQ(g.redPlayerI_Steps, kSize);
    EXPECT_EQ(g.totalRedInHouse, 1);
    EXPECT_EQ(g.playerTurn, "RED");
    EXPECT_EQ(g.currentPlayerName, "RED PLAYER II");  // a move home names no mover
    EXPECT_EQ(RedPlayerI_Script::redPlayerI_ColName(), "Red Home");
    EXPECT_FALSE(g.RedPlayerI_Button->enabled());
    // It is never touchable again, not even on the next six.
    tb.roll(6);
    EXPECT_FALSE(g.RedPlayerI_Button->touchable());
}

TEST(OfflineMoves, TouchOutsideTheRuleOnlyLogsAndPassesWithAnEmptyYard) {
    Table tb(4);
    GameScript& g = tb.game();
    g.redPlayerI_Steps = 55;
    g.selectDiceNumAnimation = 5;
    g.call("redPlayerI_UI");
    EXPECT_TRUE(tb.t.traced("log: You need 2 to enter into the house."));
    EXPECT_EQ(g.redPlayerI_Steps, 55);
    EXPECT_EQ(g.playerTurn, "BLUE");  // the other three counters add up to 0 and no six
}

// Captures: the table of where the mover stops and who is there.
TEST(OfflineCaptures, StoppingOnAnOpponentSendsItHome) {
    struct Case {
        const char* what;
        int redFrom, thrown;
        std::vector<std::pair<int, int>> greens;  // pawn, steps along green's route
        int captured;
        const char* turnAfter;
    };
    // Red's route entry k is track square k; green's route reaches track square k at steps (k + 26) % 52 + 1.
    auto greenStepsAt = [](int track) { return (track - 26 + 52) % 52 + 1; };
    const Case cases[] = {
        {"one opponent", 7, 3, {{kGreenI, greenStepsAt(9)}}, 1, "RED"},
        {"two of one colour", 7, 3, {{kGreenI, greenStepsAt(9)}, {kGreenII, greenStepsAt(9)}}, 2, "RED"},
        {"a Star square", 6, 3, {{kGreenI, greenStepsAt(8)}}, 0, "BLUE"},
        {"passed over", 8, 3, {{kGreenI, greenStepsAt(9)}}, 0, "BLUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table tb(4);
        GameScript& g = tb.game();
        for (auto [pawn, steps] : c.greens) tb.place(pawn, steps);
        tb.place(kRedI, c.redFrom);
        tb.t.clearTrace();
        tb.roll(c.thrown);
        tb.touch(kRedI);
        EXPECT_EQ(tb.count("sound: dismissalAudioSource"), c.captured);
        EXPECT_EQ(g.playerTurn, c.turnAfter);
        for (auto [pawn, steps] : c.greens) {
            if (c.captured) {
                EXPECT_EQ(g.steps(pawn), 0);
                EXPECT_EQ(offline::pawnSquareName(pawn), "none");
                // A stack taken apart by the capture shifts back by the stacking offset; a lone pawn sits exactly.
                if (c.greens.size() == 1) {
                    EXPECT_EQ(g.pawn(pawn)->position(), g.*GameScript::pawnMembers(pawn).pos);
                }
            } else {
                EXPECT_EQ(g.steps(pawn), steps);
            }
        }
    }
}

TEST(OfflineCaptures, ThreePlayersNeverExamineGreen) {
    Table tb(3);
    GameScript& g = tb.game();
    g.playerTurn = "RED";
    // A hidden green pawn's stale square name must not be captured.
    offline::pawnSquareName(kGreenI) = g.redMovementBlocks[9]->name();
    tb.place(kRedI, 7);
    tb.roll(3);
    tb.touch(kRedI);
    EXPECT_EQ(offline::pawnSquareName(kGreenI), g.redMovementBlocks[9]->name());
    EXPECT_EQ(g.playerTurn, "BLUE");
}

// Completion: finished colours, the turn found, and what the check must do.
TEST(OfflineCompletion, PanelsTurnSkipsAndTheEndFollowTheFinishTables) {
    struct Case {
        int players;
        std::array<int, 4> home;  // red, green, blue, yellow
        const char* turn;
        const char* turnAfter;
        std::array<bool, 4> shown;
        bool over;
    };
    const Case cases[] = {
        {4, {4, 0, 0, 0}, "RED", "BLUE", {true, false, false, false}, false},
        {4, {4, 0, 0, 0}, "BLUE", "BLUE", {false, false, false, false}, false},
        {4, {4, 0, 4, 0}, "RED", "GREEN", {true, false, true, false}, false},
        {4, {4, 0, 4, 0}, "YELLOW", "YELLOW", {false, false, false, false}, false},
        {4, {4, 4, 0, 0}, "GREEN", "YELLOW", {true, true, false, false}, false},
        {4, {0, 0, 4, 4}, "YELLOW", "RED", {false, false, true, true}, false},
        {4, {4, 4, 4, 0}, "BLUE", "NONE", {true, true, true, false}, true},
        {3, {0, 0, 0, 4}, "YELLOW", "RED", {false, false, false, true}, false},
        {3, {4, 0, 4, 0}, "YELLOW", "NONE", {true, false, true, false}, true},
        {2, {0, 4, 0, 0}, "GREEN", "NONE", {false, true, false, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, turn " << c.turn);
        Table tb(c.players);
        GameScript& g = tb.game();
        for (int colour = 0; colour < kColours; ++colour) g.inHouse(colour) = c.home[colour];
        g.playerTurn = c.turn;
        tb.t.clearTrace();
        g.InitializeDice();
        EXPECT_EQ(g.playerTurn, c.turnAfter);
        int panels = 0;
        for (int colour = 0; colour < kColours; ++colour) {
            EXPECT_EQ((g.*GameScript::colourMembers(colour).screen)->activeSelf(), c.shown[colour]) << colour;
            panels += c.shown[colour];
        }
        EXPECT_EQ(tb.count("sound: winAudioSource"), panels);
        tb.t.runSeconds(1.4);
        EXPECT_FALSE(g.gameCompletedScreen->activeSelf());
        tb.t.runSeconds(0.2);
        EXPECT_EQ(g.gameCompletedScreen->activeSelf(), c.over);
    }
}

TEST(OfflineCompletion, AFinishedColourIsSkippedSilentlyLater) {
    Table tb(4);
    GameScript& g = tb.game();
    g.totalRedInHouse = 4;
    g.InitializeDice();
    EXPECT_EQ(g.playerTurn, "BLUE");
    g.playerTurn = "RED";  // the turn comes round to red again
    tb.t.clearTrace();
    g.InitializeDice();
    EXPECT_EQ(g.playerTurn, "BLUE");
    EXPECT_EQ(tb.count("sound: winAudioSource"), 0);
}

TEST(OfflineCompletion, TwoPlayerWinSoundFollowsTheSoundSwitch) {
    Table tb(2);
    GameScript& g = tb.game();
    g.shake->soundcheck = false;
    g.totalRedInHouse = 4;
    tb.t.clearTrace();
    g.InitializeDice();
    EXPECT_EQ(g.playerTurn, "NONE");
    EXPECT_EQ(tb.count("sound: winAudioSource"), 0);
    // After the end a throw only shows a face.
    tb.roll(6);
    EXPECT_TRUE(g.dieFace(6)->activeSelf());
    EXPECT_FALSE(g.border(kRedI)->activeSelf());
}

TEST(OfflineVibration, OncePerTurnWhileTheSwitchIsOn) {
    struct Case {
        int players;
        bool on;
        int passes, vibrations;
    };
    // Four players: red, then one at the start of each later turn. Three players: yellow opens the
    // game (before the trace is cleared), then each hand-over vibrates once.
    const Case cases[] = {{4, true, 4, 5}, {3, true, 4, 4}, {2, true, 2, 3}, {4, false, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, switch " << c.on);
        Table tb(c.players);
        tb.game().shake->check = c.on;
        tb.t.clearTrace();
        tb.game().nored = false;
        for (int i = 0; i < c.passes; ++i) {
            tb.roll(2);
            tb.t.runSeconds(1);
        }
        EXPECT_EQ(tb.count("vibrate"), c.vibrations);
    }
}

TEST(OfflineDrawing, RingedColourIsDrawnOverTheOthers) {
    Table tb(4);
    tb.roll(6);
    GameScript& g = tb.game();
    const auto siblings = g.redPlayerI->parent()->children();
    ASSERT_EQ(siblings.size(), 16u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(siblings[12 + k], g.myred[k]);
}

}  // namespace
}  // namespace offline::testing
