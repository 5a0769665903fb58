// Turns on a live match scene: the countdown, the die's own-turn signals and the bots' play.
#include <gtest/gtest.h>

#include "online/lobby/game_choice.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/i_mini_game.h"
#include "online/lobby/player_object.h"
#include "online/lobby/static_strings.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/update_player_timer.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "settings/main_control.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

// Translates a square into a player's own numbering. Routes hold pointers to shared squares, so
// comparing pointers finds where this player's route meets the given one. Pawn 0 speaks for all
// the player's pawns; -1 means the route does not pass the square.
int routePosition(LiveMatch& m, int playerIndex, const online::SquareState* square) {
    const LudoPawnController& p = m.pawn(playerIndex, 0);
    for (int n = 0; n < p.len(); ++n)
        if (p.path[n] == square) return n;
    return -1;
}

TEST(Countdown, LocalTimeOutPassesTheTurnOnceAfterPlayerTime) {
    LiveMatch m({});
    m.start();
    const int me = m.me();
    // The two waits bracket the limit: at 19.8 seconds the turn must still be the local player's,
    // at 20.2 it must have passed.
    m.runSeconds(19.8);
    EXPECT_EQ(m.gui().currentPlayerIndex, me);
    EXPECT_EQ(m.count("sound: timeWarning"), 1) << "the warning sounds once the ring is below a quarter";
    m.runSeconds(0.4);
    EXPECT_NE(m.gui().currentPlayerIndex, me);
    // Exact counts rather than traced(), because a time-out handled twice would pass the turn
    // twice.
    EXPECT_EQ(m.count("log: TIME 0"), 1);
    EXPECT_EQ(m.count("log: Timer call finish turn"), 1);
    EXPECT_EQ(m.count("log: PLAYER BEFORE: " + std::to_string(me)), 1) << "NextPlayerTurn was sent";
    // The bot plays, the turn comes back, and the seat's warning does not sound a second time.
    for (int f = 0; f < 30 * 30 && m.gui().currentPlayerIndex != me; ++f) m.cluster.step();
    // The loop above gives up after 900 frames; this tells a turn that came back from one that
    // never did.
    ASSERT_EQ(m.gui().currentPlayerIndex, me);
    m.runSeconds(19.8);
    // The trace has not been cleared since the first turn, so 1 is still that turn's warning.
    EXPECT_EQ(m.count("sound: timeWarning"), 1);
}

TEST(Countdown, AnOpponentsCountdownDoesNotPassTheTurnLocally) {
    // Without bots, localFirst = false gives the first turn to the remote human.
    LiveMatch m({.bots = 0, .remoteHuman = true, .localFirst = false});
    // Set before start(), so that B's first countdown already uses it. The local device keeps its
    // own time and its ring runs out within the 25 seconds below.
    GameManager::of(*m.remote).playerTime = 1000;  // the opponent's own device never times out
    m.start();
    const int them = m.remoteIndex();
    ASSERT_EQ(m.gui().currentPlayerIndex, them);
    m.runSeconds(25);
    EXPECT_EQ(m.count("log: TIME 0"), 1) << "the ring stops at 0";
    EXPECT_EQ(m.count("log: Timer call finish turn"), 0);
    EXPECT_EQ(m.gui().currentPlayerIndex, them) << "only the player's own device ends its turn";
}

// Own-turn signals of the die: the vibration preference wins over the switch.
TEST(Dice, VibrationFollowsThePreferenceAndTheSwitch) {
    // preference 0 allows vibration and 1 turns it off. A null line means that no trace line is
    // checked.
    struct Case {
        int preference;
        bool vibrationSwitch;
        bool vibrates;
        const char* line;
    };
    // The second case has the switch on and still must not vibrate, which shows that the
    // preference wins. In the third the preference allows it and the switch alone holds it back.
    for (const Case& c : {Case{0, true, true, "log: Vibrate"}, Case{1, true, false, "log: Vibrations OFF"},
                          Case{0, false, false, nullptr}}) {
        LiveMatch m({});
        {
            platform::DeviceScope scope(*m.local);
            m.local->prefs().setInt(StaticStrings::VibrationsKey(), c.preference);
            // This key is stored the other way round: 0 for on, 1 for off. Both keys are written
            // before MainControl is added, and a frame runs before the turn starts.
            m.local->prefs().setInt("Vibrate", c.vibrationSwitch ? 0 : 1);  // the holder's switch
            // The audio holder comes from the menu scenes and outlives them.
            m.local->scenes().create("MainControl", nullptr).add<MainControl>();
        }
        m.cluster.step();
        m.start();
        EXPECT_EQ(m.traced("vibrate"), c.vibrates) << c.preference << " " << c.vibrationSwitch;
        if (c.line) {
            EXPECT_TRUE(m.traced(c.line)) << c.line;
        }
        EXPECT_TRUE(m.traced("sound: myTurnSource"));
    }
}

TEST(Dice, AnotherSeatsDieIgnoresTouches) {
    LiveMatch m({});
    m.start();
    auto* other = m.local->scenes().find("PlayersDices2");
    ASSERT_NE(other, nullptr);
    m.local->random().scriptNext(4);
    // Forced on so that the button itself does not stop the touch. What is tested is that the die
    // refuses a throw when it is not its seat's turn.
    other->get<platform::Button>()->interactable = true;
    m.touch("PlayersDices2");
    // Leaves time for a throw to show up in the trace, were one to start.
    m.runSeconds(1.5);
    EXPECT_FALSE(m.traced("log: Roll Dice"));
}

// The bot takes the legal pawn of the highest score; on equal scores the first in pawn order.
TEST(Bots, ChooseByScoreAfterTheScriptDelay) {
    // Each setup gives the bot two pawns to choose from. The throw is 3 throughout, so what a pawn
    // scores depends on the square three on from its start.
    enum Setup { StarVsCapture, CaptureVsHome, EqualScores };
    struct Case {
        Setup setup;
        int expectedPawn;
        const char* what;
    };
    for (const Case& c : {Case{StarVsCapture, 1, "a capture (500) beats a star (400)"},
                          Case{CaptureVsHome, 1, "home (1000) beats a capture (500)"},
                          Case{EqualScores, 0, "equal scores: the first pawn"}}) {
        LiveMatch m({.localFirst = false, .botThrow = 3, .botDelay = 2.0f});
        const int me = m.me(), bot = m.firstBot();
        // The bot's pawn 0 supplies the route for the whole search; start0 and start1 are
        // positions on it.
        const LudoPawnController& route = m.pawn(bot, 0);
        auto isOpen = [&](int n) { return !route.path[n]->isProtectedPlace; };
        // A plain square: it and the square three on are open, and the local route passes the latter.
        auto openFrom = [&](int from) {
            // The upper limit keeps the target at position 50 or below. The local route must pass
            // the target too, because a local pawn is put there to be captured; -1 means that no
            // such square was found.
            for (int n = from; n + 3 < 51; ++n)
                if (isOpen(n) && isOpen(n + 3) && routePosition(m, me, route.path[n + 3]) >= 0) return n;
            return -1;
        };
        int star = -1;
        // Finds an open square whose third successor is protected, so that a throw of 3 ends on a
        // star.
        for (int n = 1; star < 0 && n + 3 < 51; ++n)
            if (isOpen(n) && !isOpen(n + 3)) star = n;
        const int open = openFrom(21);
        ASSERT_GE(star, 0);
        ASSERT_GE(open, 0);
        int start0 = 0, start1 = 0;
        switch (c.setup) {
            case StarVsCapture:
                start0 = star;
                start1 = open;
                // The local pawn must stand on the very square the bot reaches. With open = 21
                // that is the bot's position 24, converted into the local player's numbering.
                m.place(me, 0, routePosition(m, me, route.path[open + 3]));
                break;
            case CaptureVsHome:
                start0 = open;
                // 53 + 3 = 56, which brings this pawn home.
                start1 = 53;
                m.place(me, 0, routePosition(m, me, route.path[open + 3]));
                break;
            case EqualScores:
                start0 = open;
                // The search starts past pawn 0's target. With open = 21 pawn 0 would land on 24
                // and the search begins at 25, so neither pawn starts where the other lands. No
                // local pawn is on the board, so nothing can be captured.
                start1 = openFrom(open + 4);
                ASSERT_GE(start1, 0);
                break;
        }
        // Both pawns are put down before start(), because the bot throws without waiting for the
        // test once its turn has begun.
        m.place(bot, 0, start0);
        m.place(bot, 1, start1);
        m.start();
        for (int f = 0; f < 90 && !m.traced("log: Set dice value called"); ++f) m.cluster.step();
        ASSERT_TRUE(m.traced("log: Set dice value called")) << c.what;
        // The bot's delay is 2.0 seconds from the face being shown: at 1.8 nothing may have moved,
        // at 2.2 the move must have begun. settle() then lets it finish.
        m.runSeconds(1.8);
        EXPECT_EQ(m.pawn(bot, 0).currentPosition, start0) << c.what << ": nothing moves before the delay";
        EXPECT_EQ(m.pawn(bot, 1).currentPosition, start1) << c.what;
        m.runSeconds(0.4);
        m.settle();
        // Only the chosen pawn advances by 3. The next line checks that the other one still stands
        // at its start.
        EXPECT_EQ(m.pawn(bot, c.expectedPawn).currentPosition, (c.expectedPawn ? start1 : start0) + 3) << c.what;
        EXPECT_EQ(m.pawn(bot, 1 - c.expectedPawn).currentPosition, c.expectedPawn ? start0 : start1) << c.what;
        EXPECT_FALSE(m.pawn(bot, c.expectedPawn).highlight->activeSelf()) << "a bot's pawn is never marked";
    }
}

TEST(Bots, SingleLegalPawnMovesAtOnce) {
    LiveMatch m({.localFirst = false, .botThrow = 3});
    const int bot = m.firstBot();
    // The other three pawns stay in the yard and a 3 does not bring them out, so this is the only
    // legal move.
    m.place(bot, 0, 20);
    m.start();
    for (int f = 0; f < 90 && !m.traced("log: Set dice value called"); ++f) m.cluster.step();
    // Read without running further frames. The default delay of 2 seconds is not waited for, and
    // currentPosition already holds the target, 20 + 3, while the pawn may still be on its way.
    EXPECT_EQ(m.pawn(bot, 0).currentPosition, 23) << "the move starts with the face shown";
}

TEST(Bots, ThirdSixPassesTheTurnAfterOneSecond) {
    LiveMatch m({.localFirst = false, .botThrow = 6});
    const int bot = m.firstBot();
    m.start();
    // Runs until the turn leaves the bot, or 900 frames at most if it never does.
    for (int f = 0; f < 30 * 30 && m.gui().currentPlayerIndex == bot; ++f) m.cluster.step();
    EXPECT_EQ(m.gui().currentPlayerIndex, m.me());
    // The first six brings out pawn 0 and the second pawn 1, each granting another throw; the
    // third ends the turn.
    EXPECT_EQ(m.count("log: Roll Dice bot"), 3);
    // Out of the yard scores 300, a move from the protected start square -100: two pawns come out.
    EXPECT_EQ(m.pawn(bot, 0).currentPosition, 0);
    EXPECT_EQ(m.pawn(bot, 1).currentPosition, 0);
    EXPECT_TRUE(m.pawn(bot, 2).inYard()) << "nothing moves on the third six";
    EXPECT_EQ(m.count("log: PLAYER BEFORE: " + std::to_string(bot)), 0) << "a bot's turn end sends nothing";
}

TEST(Bots, TurnWithoutAScriptPasses) {
    LiveMatch m({.localFirst = false});
    auto& gm = GameManager::of(*m.local);
    // The match setup has already filled both lists, so they are emptied after it and before the
    // first turn reads them.
    gm.botDiceValues.clear();
    gm.botDelays.clear();
    m.start();
    EXPECT_TRUE(m.traced("log: Bot turn without a bot script: the bot passes"));
    // The pass takes about a second, as it does when a throw leaves nothing to move.
    m.runSeconds(1.1);
    EXPECT_EQ(m.gui().currentPlayerIndex, m.me());
}

// A human seated by matchmaking who left before the match started never sends ReadyToPlay: the
// match counts it as ready, marks it as gone and starts all the same.
TEST(Turns, APlayerWhoLeftBeforeTheStartDoesNotHoldItUp) {
    LiveMatch m({.bots = 1});
    {
        platform::DeviceScope scope(*m.local);
        auto& gm = GameManager::of(*m.local);
        // Adds a third seat whose id belongs to no device and no bot, then reloads the scene so
        // that the match is built again from these values.
        gm.opponentsIDs[2] = "ZZZ-gone";
        gm.opponentsNames[2] = "Gone";
        gm.requiredPlayers = 3;
        // Back to the local player alone, so that the count reached below comes from the reloaded
        // match.
        gm.readyPlayersCount = 1;
        gm.firstPlayerInGame = 0;
        m.local->scenes().loadScene("GameScene");
    }
    m.clearTrace();
    m.cluster.step();
    m.runSeconds(0.3);
    // gui() searches the scene on every call, so this is the controller of the reloaded scene. A
    // reference taken before the reload would be stale.
    GameGUIController& g = m.gui();
    ASSERT_EQ(g.playerObjects.size(), 3u);
    EXPECT_TRUE(m.traced("log: Ready players: 3"));
    EXPECT_TRUE(m.traced("log: za petla"));
    // The player who left counts towards the 3 ready but not towards the active ones, and keeps an
    // entry in playerObjects.
    EXPECT_EQ(g.ActivePlayersInRoom, 2);
    EXPECT_EQ(g.requiredToStart, 2);
    EXPECT_TRUE(g.AllPlayersReady) << "the first turn started";
    EXPECT_NE(g.playerObjects[g.currentPlayerIndex]->id, "ZZZ-gone");
}

// One cue for the player on turn: the local player's die arrow alone, every other player the
// indicator beside its own seat.
TEST(Turns, IndicatorByWhoseTurnItIs) {
    LiveMatch m({.bots = 3});
    m.start();
    GameGUIController& g = m.gui();
    // Joins the names of the lit cues in a fixed order. Comparing the result with a single name
    // therefore also proves that the other four are dark.
    auto lit = [&]() {
        std::string on;
        for (const char* t : {"triYel", "triGreen", "triBlue", "triRed", "arrowObject0"})
            if (m.local->scenes().find(t)) on += std::string(on.empty() ? "" : ",") + t;
        return on;
    };
    EXPECT_EQ(lit(), "arrowObject0") << "the local player's turn";
    // Ordered by seat, not by player index; seatOf() converts between the two.
    const char* bySeat[] = {"triYel", "triGreen", "triBlue", "triRed"};
    for (int i = 0; i < 4; ++i) {
        if (i == m.me()) continue;
        platform::DeviceScope scope(*m.local);
        // The turn is set by hand instead of being played, so each bot's seat can be checked
        // without a throw.
        g.currentPlayerIndex = i;
        g.SetTurn();
        GameManager::of(*m.local).miniGame->setOpponentTurn();  // as the end of the local turn does
        EXPECT_EQ(lit(), bySeat[g.seatOf(i)]) << "bot at player index " << i;
        EXPECT_EQ(m.player(i).dice, m.local->scenes().find("PlayersDices" + std::to_string(g.seatOf(i))));
    }
}

TEST(Turns, TwoPlayersSitAcrossTheBoard) {
    // start() is not called: the seating, the hidden seats and the prizes are in place before the
    // first turn.
    LiveMatch m({.type = MyGameType::TwoPlayer});
    const PlayerObject& bot = m.player(m.firstBot());
    EXPECT_EQ(bot.dice, m.local->scenes().findIncludingInactive("PlayersDices2"));
    for (const char* hidden : {"Players1", "Players3"})
        EXPECT_FALSE(m.local->scenes().findIncludingInactive(hidden)->activeSelf()) << hidden;
    EXPECT_TRUE(m.local->scenes().findIncludingInactive("Players2")->activeSelf());
    EXPECT_FALSE(m.local->scenes().findIncludingInactive("Pawn1_I")->activeSelf());
    EXPECT_EQ(m.pawn(m.firstBot(), 0).gameObject().name(), "Pawn2_I");
    // With the default stake of 500, two players make 1000, and all of it goes to the winner.
    EXPECT_EQ(m.gui().firstPlacePrize, 1000);
    EXPECT_EQ(m.gui().secondPlacePrize, 0);
    EXPECT_FALSE(m.local->scenes().findIncludingInactive("SecondPrizeObject")->activeSelf());
}

// Against the computer (offline mode) no turn runs against the clock; online the player's does.
TEST(Turns, OfflineModeShowsNoTurnTimer) {
    for (const bool offline : {false, true}) {
        LiveMatch m({.type = MyGameType::TwoPlayer});
        // Set before start(), since the first turn decides whether a timer runs.
        GameManager::of(*m.local).offlineMode = offline;
        m.start();
        int running = 0;
        // Counts active timers over all the scene's objects, so the online case also proves that
        // no second seat's timer runs along.
        for (platform::SceneObject* o : m.local->scenes().objects())
            if (o->get<UpdatePlayerTimer>() && o->activeInHierarchy()) ++running;
        EXPECT_EQ(running, offline ? 0 : 1) << (offline ? "offline" : "online");
    }
}

}  // namespace
}  // namespace match_test
