// The board rules played on a live match scene: captures, joints and blockades in Master, the home
// lock, a joint reaching home, the third six and the automatic single move.
#include <gtest/gtest.h>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

constexpr int kHome = 56;  // last route entry

// The route position of `square` on the route of that player's pawns, or -1.
int routePosition(LiveMatch& m, int playerIndex, const online::SquareState* square) {
    const LudoPawnController& p = m.pawn(playerIndex, 0);
    // The match is by address, so it finds a position only where both routes point at the same
    // square object. On the rules board, for instance, entry 15 of player 0 and entry 2 of player
    // 1 are one square (13 + 2).
    for (int n = 0; n < p.len(); ++n)
        if (p.path[n] == square) return n;
    return -1;
}

// A route position from `from` on whose next `span` squares (itself included) none is protected.
int openStretch(LiveMatch& m, int playerIndex, int from, int span) {
    const LudoPawnController& p = m.pawn(playerIndex, 0);
    // The last square checked is n + span, so this bound keeps it at 50 or below, on the shared
    // track and before the home column.
    for (int n = from; n + span < 51; ++n) {
        bool open = true;
        // Both ends count, so span + 1 squares are tested. With protected squares at 0 and 8 of
        // each 13, as on the rules board, a search from 1 with span 6 tests 1 to 7 and returns 1.
        for (int i = 0; i <= span; ++i) open = open && !p.path[n + i]->isProtectedPlace;
        if (open) return n;
    }
    return -1;
}

bool dieTouchable(LiveMatch& m) {
    auto* b = m.local->scenes().find("PlayersDices0")->get<platform::Button>();
    return b && b->touchable();
}

// Runs until the local player may throw again (its turn came back), at most `seconds`.
bool waitForMyTurn(LiveMatch& m, double seconds = 30) {
    for (int f = app::headless::framesFor(seconds); f > 0; --f) {
        // The test comes before the step, so a turn that is already back returns without advancing
        // time. The index alone is not enough, as the caller throws next and needs the die to
        // accept a touch.
        if (m.gui().currentPlayerIndex == m.me() && dieTouchable(m)) return true;
        m.cluster.step();
    }
    return false;
}

// The bot's pawn is put on the square three ahead of mine by translating that square into the
// bot's own route, since each player's positions count from a different start.
TEST(LiveBoard, MasterCaptureSendsThePawnHomeAndUnlocksTheHomeColumn) {
    LiveMatch m({.mode = MyGameMode::Master});
    const int me = m.me(), bot = m.firstBot();
    // Nothing is captured on a protected square, so the destination at + 3 must be open; the span
    // covers it together with the start and the squares passed.
    const int at = openStretch(m, me, 1, 3);
    ASSERT_GE(at, 0);
    const int botAt = routePosition(m, bot, m.pawn(me, 0).path[at + 3]);
    ASSERT_GE(botAt, 0);
    m.place(me, 0, at);
    m.place(bot, 0, botAt);
    EXPECT_TRUE(m.player(me).homeLockObjects->activeSelf()) << "Master shows the home lock";
    m.start();
    ASSERT_TRUE(m.throwDie(3));
    m.settle();
    EXPECT_EQ(m.pawn(me, 0).currentPosition, at + 3) << "the only legal pawn moved without a touch";
    EXPECT_TRUE(m.pawn(bot, 0).inYard());
    EXPECT_TRUE(m.traced("sound: killedPawnSound"));
    EXPECT_TRUE(m.player(me).canEnterHome);
    EXPECT_FALSE(m.player(me).homeLockObjects->activeSelf());
    EXPECT_TRUE(dieTouchable(m)) << "a capture grants another throw";
    EXPECT_EQ(m.gui().currentPlayerIndex, me);
}

TEST(LiveBoard, MasterJointCapturesAWholeJoint) {
    LiveMatch m({.mode = MyGameMode::Master});
    const int me = m.me(), bot = m.firstBot();
    const int at = openStretch(m, me, 1, 3);
    ASSERT_GE(at, 0);
    const int botAt = routePosition(m, bot, m.pawn(me, 0).path[at + 3]);
    m.joint(me, 0, 1, at);
    m.joint(bot, 0, 1, botAt);
    m.start();
    ASSERT_TRUE(m.throwDie(6));  // a joint moves by half: 3 squares, onto the other joint
    // Touching pawn 1, not pawn 0, checks that the joint also answers through its second member:
    // both pawns are expected on at + 3 afterwards.
    EXPECT_TRUE(m.touchPawn(me, 1)) << "with the yard pawns also legal, the joint waits for a touch";
    m.settle();
    EXPECT_EQ(m.pawn(me, 0).currentPosition, at + 3);
    EXPECT_EQ(m.pawn(me, 1).currentPosition, at + 3);
    EXPECT_TRUE(m.pawn(me, 0).inJoint()) << "the mover's joint stays";
    EXPECT_TRUE(m.pawn(bot, 0).inYard());
    EXPECT_TRUE(m.pawn(bot, 1).inYard());
    EXPECT_FALSE(m.pawn(bot, 0).inJoint());
}

TEST(LiveBoard, MasterJointFormsThenMovesOnlyOnEvenThrowsByHalf) {
    LiveMatch m({.mode = MyGameMode::Master});
    const int me = m.me();
    // The joint forms on at + 2 and later lands on at + 4. Both must be unprotected, since a joint
    // landing on a protected square dissolves.
    const int at = openStretch(m, me, 1, 6);
    ASSERT_GE(at, 0);
    m.place(me, 0, at);
    m.place(me, 1, at + 2);
    m.start();
    ASSERT_TRUE(m.throwDie(2));
    EXPECT_TRUE(m.pawn(me, 0).highlight->activeSelf());
    EXPECT_TRUE(m.pawn(me, 1).highlight->activeSelf());
    EXPECT_EQ(m.pawn(me, 0).currentPosition, at) << "two legal pawns wait for a touch";
    ASSERT_TRUE(m.touchPawn(me, 0));
    m.settle();
    LudoPawnController& a = m.pawn(me, 0);
    LudoPawnController& b = m.pawn(me, 1);
    ASSERT_EQ(a.pawnInJoint, &b);
    EXPECT_EQ(b.pawnInJoint, &a);
    EXPECT_TRUE(a.mainInJoint) << "the arriving pawn is the main member";
    EXPECT_TRUE(a.pawnTopMultiple->activeSelf());
    EXPECT_TRUE(b.pawnTopMultiple->activeSelf());
    EXPECT_TRUE(m.traced("log: Joint"));

    ASSERT_TRUE(waitForMyTurn(m)) << "no six: the turn went round the bot and back";
    ASSERT_TRUE(m.throwDie(3));
    EXPECT_TRUE(m.traced("log: game controller call finish turn")) << "an odd throw cannot move a joint";
    ASSERT_TRUE(waitForMyTurn(m));
    // The trace is emptied so that the STEPS count below covers this move alone; the move that
    // formed the joint was two squares long as well.
    m.clearTrace();
    ASSERT_TRUE(m.throwDie(4));
    EXPECT_TRUE(m.traced("log: AAA")) << "a lone joint moves without a touch";
    m.settle();
    EXPECT_EQ(a.currentPosition, at + 4);
    EXPECT_EQ(b.currentPosition, at + 4);
    EXPECT_TRUE(a.inJoint());
    EXPECT_EQ(m.count("log: STEPS = 2"), 2) << "both members travel half the throw";
}

TEST(LiveBoard, MasterBlockadeStopsASinglePawn) {
    LiveMatch m({.mode = MyGameMode::Master});
    const int me = m.me(), bot = m.firstBot();
    const int at = openStretch(m, me, 1, 3);
    ASSERT_GE(at, 0);
    m.place(me, 0, at);
    // The joint stands one square short of the destination at + 3, so the throw tests passing a
    // joint and not landing on one.
    m.joint(bot, 0, 1, routePosition(m, bot, m.pawn(me, 0).path[at + 2]));
    m.start();
    ASSERT_TRUE(m.throwDie(3));  // would pass the joint
    EXPECT_TRUE(m.traced("log: game controller call finish turn"));
    EXPECT_FALSE(m.pawn(me, 0).highlight->activeSelf());
    m.runSeconds(1.1);
    EXPECT_NE(m.gui().currentPlayerIndex, me) << "no legal pawn: the turn passes after 1 second";
    EXPECT_EQ(m.pawn(me, 0).currentPosition, at);
}

// The home column lock: a move ending on one of the last six entries needs a capture first in Quick
// and Master, never in Classic.
TEST(LiveBoard, HomeLockByMode) {
    struct Case {
        MyGameMode mode;
        bool lockShown;
        bool movesBeforeCapture;
    };
    for (const Case& c : {Case{MyGameMode::Classic, false, true}, Case{MyGameMode::Quick, true, false},
                          Case{MyGameMode::Master, true, false}}) {
        for (const bool captured : {false, true}) {
            LiveMatch m({.mode = c.mode});
            const int me = m.me();
            // kHome - 8 is 48, and a 3 ends on 51, the first entry under the lock; a start one
            // lower would end on 50 and be free in all three modes.
            m.place(me, 0, kHome - 8);
            // The flag is set by hand in place of a capture. That leaves the lock picture as the
            // mode set it, which is why both rounds compare it with lockShown alone.
            m.player(me).canEnterHome = captured;
            EXPECT_EQ(m.player(me).homeLockObjects->activeSelf(), c.lockShown) << static_cast<int>(c.mode);
            EXPECT_EQ(GameManager::of(*m.local).needToKillOpponentToEnterHome, c.lockShown);
            m.start();
            ASSERT_TRUE(m.throwDie(3));
            m.settle();
            const bool moved = m.pawn(me, 0).currentPosition == kHome - 5;
            EXPECT_EQ(moved, c.movesBeforeCapture || captured)
                << "mode " << static_cast<int>(c.mode) << (captured ? " after a capture" : " before a capture");
        }
    }
}

TEST(LiveBoard, QuickFinishesWithTheFirstPawnHome) {
    LiveMatch m({.mode = MyGameMode::Quick, .type = MyGameType::TwoPlayer});
    const int me = m.me();
    m.place(me, 0, kHome - 2);
    // Entry 54 is already inside the last six, and a Quick pawn there stays locked until this flag
    // is set.
    m.player(me).canEnterHome = true;
    m.start();
    ASSERT_TRUE(m.throwDie(2));
    m.settle();
    m.runSeconds(0.5);
    EXPECT_TRUE(m.traced("log: FINISHSSSS"));
    EXPECT_TRUE(m.traced("sound: inHomeSound"));
    ASSERT_FALSE(m.gui().playersFinished.empty());
    EXPECT_EQ(m.gui().playersFinished[0]->id, m.gui().myId);
    EXPECT_TRUE(m.gui().FinishWindowActive) << "the bot left alone is listed second and the window opens";
}

// Home is a protected square, so a joint that reaches it dissolves; both of its pawns count.
TEST(LiveBoard, JointReachingHomeCountsBothPawns) {
    LiveMatch m({.mode = MyGameMode::Master, .type = MyGameType::TwoPlayer});
    const int me = m.me();
    m.place(me, 2, kHome);
    m.place(me, 3, kHome);
    // The count is set by hand to match the two pawns placed at home; the joint's two pawns then
    // bring it to 4.
    m.player(me).finishedPawns = 2;
    m.player(me).canEnterHome = true;
    // A joint on 53 needs a 6 to reach 56, because it travels half the throw.
    m.joint(me, 0, 1, kHome - 3);
    m.start();
    ASSERT_TRUE(m.throwDie(6));
    m.settle();
    m.runSeconds(0.5);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m.pawn(me, k).currentPosition, kHome) << k;
        EXPECT_FALSE(m.pawn(me, k).inJoint()) << k;
    }
    EXPECT_TRUE(m.traced("log: NULL JOINT PAWN"));
    EXPECT_EQ(m.player(me).finishedPawns, 4);
    ASSERT_FALSE(m.gui().playersFinished.empty());
    EXPECT_EQ(m.gui().playersFinished[0]->id, m.gui().myId);
}

TEST(LiveBoard, ThirdSixEndsTheTurnWithoutAMove) {
    LiveMatch m({});
    const int me = m.me();
    m.start();
    ASSERT_TRUE(m.throwDie(6));
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(m.pawn(me, k).highlight->activeSelf()) << "a six marks every yard pawn";
    ASSERT_TRUE(m.touchPawn(me, 0));
    m.settle();
    EXPECT_EQ(m.pawn(me, 0).currentPosition, 0);
    ASSERT_TRUE(dieTouchable(m)) << "a six throws again";
    ASSERT_TRUE(m.throwDie(6));
    ASSERT_TRUE(m.touchPawn(me, 0));
    m.settle();
    EXPECT_EQ(m.pawn(me, 0).currentPosition, 6);
    // Clearing here limits the PLAYER BEFORE count at the end to the turn change that follows the
    // third six.
    m.clearTrace();
    ASSERT_TRUE(m.throwDie(6));
    EXPECT_EQ(m.board().SixStepsCount, 3);
    EXPECT_FALSE(m.board().nextShotPossible);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(m.pawn(me, k).highlight->activeSelf()) << "nothing is marked";
    // The two waits of 0.9 and 0.2 seconds bracket the one-second delay: still my turn at 0.9,
    // passed on by 1.1.
    m.runSeconds(0.9);
    EXPECT_EQ(m.gui().currentPlayerIndex, me);
    m.runSeconds(0.2);
    EXPECT_NE(m.gui().currentPlayerIndex, me) << "the turn passes 1 second after the third six";
    EXPECT_EQ(m.pawn(me, 0).currentPosition, 6);
    EXPECT_EQ(m.count("log: PLAYER BEFORE: " + std::to_string(me)), 1);
}

// While every pawn is in its yard the local die draws from 4 to 6: a scripted 2 is refused.
TEST(LiveBoard, YardThrowDrawsFourToSixAndPassesWithoutASix) {
    LiveMatch m({});
    m.start();
    ASSERT_TRUE(m.throwDie(2, true));
    // The result after the refused 2 is not fixed, so this match checks the range alone. The
    // second match scripts a 5, which lies inside the range and is kept, yet is short of the six a
    // yard pawn needs.
    EXPECT_GE(m.board().steps, 4);
    EXPECT_LE(m.board().steps, 6);
    LiveMatch n({});
    n.start();
    ASSERT_TRUE(n.throwDie(5, true));
    EXPECT_EQ(n.board().steps, 5);
    EXPECT_TRUE(n.traced("log: game controller call finish turn"));
    n.runSeconds(0.9);
    EXPECT_EQ(n.gui().currentPlayerIndex, n.me());
    n.runSeconds(0.2);
    EXPECT_NE(n.gui().currentPlayerIndex, n.me());
}

}  // namespace
}  // namespace match_test
