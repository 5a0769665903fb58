// The online board's legality test, landing outcomes, joints, bot scores and stack layout.
#include "online/match/board_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/match/board_fixture.h"

namespace online {
namespace {

using test::RulesBoard;

// Each row targets one step of the legality test being skipped or reordered.
TEST(CheckIfCanMove, SinglePawnTable) {
    struct Case {
        const char* what;
        int position;
        int steps;
        bool needKill;
        bool canEnterHome;
        bool legal;
    };
    const Case cases[] = {
        {"yard needs a six", -1, 6, false, false, true},
        {"yard with a five", -1, 5, false, false, false},
        {"len-3 with a 2 reaches home", 54, 2, false, false, true},
        {"len-3 with a 3 overshoots", 54, 3, false, false, false},
        {"home never moves", 56, 1, false, false, false},
        {"track move", 10, 4, false, false, true},
        {"into the last six locked before a capture", 48, 4, true, false, false},
        {"into the last six after a capture", 48, 4, true, true, true},
        {"lock does not apply in Classic", 48, 4, false, false, true},
        {"ending just before the last six is free", 47, 3, true, false, true},
        {"already inside the last six still locked", 52, 1, true, false, false},
    };
    for (const Case& c : cases) {
        RulesBoard b;
        b.place(0, 0, c.position);
        EXPECT_EQ(checkIfCanMove(b.pawn(0, 0), c.steps, {c.needKill, c.canEnterHome}), c.legal) << c.what;
    }
}

TEST(CheckIfCanMove, JointsAndBlockades) {
    {
        RulesBoard b;  // a joint moves only on even throws, by half
        b.joint(0, 0, 1, 10);
        EXPECT_FALSE(checkIfCanMove(b.pawn(0, 0), 3, {}));
        EXPECT_TRUE(checkIfCanMove(b.pawn(0, 0), 4, {}));
        b.place(1, 0, 1);  // player 1's square 1 is track 14 = player 0's position 14
        EXPECT_TRUE(checkIfCanMove(b.pawn(0, 0), 6, {}));
    }
    {
        RulesBoard b;         // an opponent's joint blocks passing and landing of a single pawn
        b.joint(1, 0, 1, 2);  // track 15 = player 0's position 15
        b.place(0, 0, 13);
        EXPECT_FALSE(checkIfCanMove(b.pawn(0, 0), 2, {})) << "land on joint";
        EXPECT_FALSE(checkIfCanMove(b.pawn(0, 0), 4, {})) << "pass joint";
        EXPECT_TRUE(checkIfCanMove(b.pawn(0, 0), 1, {})) << "stop before";
    }
    {
        RulesBoard b;  // a joint may land on another player's joint but not on its own
        b.joint(1, 0, 1, 2);
        b.joint(0, 0, 1, 13);
        EXPECT_TRUE(checkIfCanMove(b.pawn(0, 0), 4, {}));
        b.joint(0, 2, 3, 15);
        EXPECT_FALSE(checkIfCanMove(b.pawn(0, 0), 4, {})) << "own joint at destination";
        RulesBoard c;  // a joint may not pass another joint
        c.joint(1, 0, 1, 2);
        c.joint(0, 0, 1, 13);
        EXPECT_FALSE(checkIfCanMove(c.pawn(0, 0), 6, {}));
    }
}

TEST(ResolveLanding, CapturesByMode) {
    struct Case {
        const char* what;
        int opponentPawnsThere;
        bool master;
        std::size_t captured;
    };
    const Case cases[] = {
        {"one opponent pawn is captured in Classic", 1, false, 1},
        {"two pawns of one opponent are safe in Classic", 2, false, 0},
        {"Master captures every opposing pawn", 2, true, 2},
    };
    for (const Case& c : cases) {
        RulesBoard b;
        for (int k = 0; k < c.opponentPawnsThere; ++k) b.place(1, k, 5);  // track 18
        b.place(0, 0, 18);
        if (c.master && c.opponentPawnsThere == 2) formJoint(b.pawn(1, 1), b.pawn(1, 0));
        const LandingOutcome out = resolveLanding(b.pawn(0, 0), c.master);
        EXPECT_EQ(out.captured.size(), c.captured) << c.what;
        for (PawnState* p : out.captured) {
            EXPECT_EQ(p->currentPosition, -1) << c.what;
            EXPECT_FALSE(p->inJoint()) << c.what;
        }
        EXPECT_EQ(b.track[18]->pawns.size(), 1 + c.opponentPawnsThere - c.captured) << c.what;
    }
}

TEST(ResolveLanding, ProtectedSquaresAndJoints) {
    {
        RulesBoard b;      // nothing is captured on a protected square
        b.place(1, 0, 8);  // track 21: star
        b.place(0, 0, 21);
        EXPECT_TRUE(resolveLanding(b.pawn(0, 0), true).captured.empty());
    }
    {
        RulesBoard b;  // a joint landing on a protected square dissolves
        b.joint(0, 0, 1, 8);
        const auto out = resolveLanding(b.pawn(0, 0), true);
        EXPECT_TRUE(out.jointDissolved);
        EXPECT_FALSE(b.pawn(0, 0).inJoint());
        EXPECT_FALSE(b.pawn(0, 1).inJoint());
    }
    {
        RulesBoard b;  // landing on an own pawn forms a joint in Master only
        b.place(0, 1, 10);
        b.place(0, 0, 10);
        EXPECT_EQ(resolveLanding(b.pawn(0, 0), false).jointWith, nullptr);
        RulesBoard m;
        m.place(0, 1, 10);
        m.place(0, 0, 10);
        EXPECT_EQ(resolveLanding(m.pawn(0, 0), true).jointWith, &m.pawn(0, 1));
        EXPECT_TRUE(m.pawn(0, 0).mainInJoint);
        EXPECT_FALSE(m.pawn(0, 1).mainInJoint);
    }
    {
        RulesBoard b;  // a captured joint member takes its partner home with it
        b.joint(1, 0, 1, 5);
        b.joint(0, 0, 1, 18);
        const auto out = resolveLanding(b.pawn(0, 0), true);
        EXPECT_EQ(out.captured.size(), 2u);
        EXPECT_TRUE(b.pawn(1, 0).inYard());
        EXPECT_TRUE(b.pawn(1, 1).inYard());
        EXPECT_TRUE(b.pawn(0, 0).inJoint()) << "the mover's own joint stays";
    }
}

// Scores follow the first rule that applies; each row would change if the order were wrong.
TEST(GetMoveScore, RuleOrder) {
    struct Case {
        const char* what;
        int position;
        int steps;
        RuleMode mode;
        bool canEnterHome;
        int setup;  // 0 none, 1 own pawn at destination, 2 opponent pawn at destination
        int score;
    };
    const Case cases[] = {
        {"yard with six", -1, 6, RuleMode::Classic, false, 0, 300},
        {"yard otherwise", -1, 3, RuleMode::Classic, false, 0, 0},
        {"quick and may enter home", 10, 3, RuleMode::Quick, true, 0, 500},
        {"exactly home", 52, 4, RuleMode::Classic, false, 0, 1000},
        {"onto a star from open track", 5, 3, RuleMode::Classic, false, 0, 400},
        {"onto an own pawn", 10, 2, RuleMode::Classic, false, 1, 700},
        {"onto an opponent", 10, 2, RuleMode::Classic, false, 2, 500},
        {"from a star", 8, 2, RuleMode::Classic, false, 0, -100},
        {"plain", 10, 1, RuleMode::Classic, false, 0, 0},
    };
    for (const Case& c : cases) {
        RulesBoard b;
        b.place(0, 0, c.position);
        if (c.setup == 1) b.place(0, 1, c.position + c.steps);
        if (c.setup == 2) b.place(3, 0, (c.position + c.steps - 39 + 52) % 52);
        EXPECT_EQ(getMoveScore(b.pawn(0, 0), c.steps, c.mode, c.canEnterHome), c.score) << c.what;
    }
}

TEST(StackLayout, LocalPawnsOnTopAndSpacing) {
    RulesBoard b;
    b.place(0, 0, 14);  // local
    b.place(1, 0, 1);
    b.place(0, 1, 14);
    const auto order = stackOrder(*b.track[14], 0);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &b.pawn(1, 0));
    EXPECT_EQ(order[2], &b.pawn(0, 1));
    EXPECT_FLOAT_EQ(stackSlot(0, 1).dx, 0);
    EXPECT_FLOAT_EQ(stackSlot(0, 1).scale, 1.0f);
    EXPECT_FLOAT_EQ(stackSlot(0, 2).dx, -5);
    EXPECT_FLOAT_EQ(stackSlot(1, 2).dx, 5);
    // Mended: four in a row 5 units apart at 0.85 cover the middle ones; they share the square in a grid,
    // lifted by 0.8 so that their drawings (the token hangs below the body) sit centred in the square.
    EXPECT_FLOAT_EQ(stackSlot(0, 4).dx, -5);
    EXPECT_FLOAT_EQ(stackSlot(0, 4).dy, -5.8f);
    EXPECT_FLOAT_EQ(stackSlot(3, 4).dx, 5);
    EXPECT_FLOAT_EQ(stackSlot(3, 4).dy, 4.2f);
}

// Fault targeted: pawns of a stack drawn over each other (the middle ones hidden), or spilling out
// of their square, for every stack a square can hold.
TEST(StackLayout, EveryPawnOfAStackKeepsItsOwnPlaceInsideTheSquare) {
    constexpr float kPawn = 56.0f / 3.6f;  // a pawn's picture, in the board's layout units
    for (int n = 1; n <= 8; ++n) {
        for (int k = 0; k < n; ++k) {
            const StackSlot a = stackSlot(k, n);
            EXPECT_LE(std::fabs(a.dx) + kPawn * a.scale / 2, 10 + 2.5f) << k << " of " << n;
            EXPECT_LE(std::fabs(a.dy) + kPawn * a.scale / 2, 10 + 2.5f) << k << " of " << n;
            for (int j = 0; j < k; ++j) {
                const StackSlot b = stackSlot(j, n);
                EXPECT_GE(std::hypot(a.dx - b.dx, a.dy - b.dy), kPawn * a.scale / 2) << k << " covers " << j;
            }
        }
    }
}

}  // namespace
}  // namespace online
