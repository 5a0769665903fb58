// A player who lets three turns in a row run out without a throw has its turns played for it (the
// bot's choice, sent as its own events) until it touches the screen again.
#include <gtest/gtest.h>

#include "online/lobby/game_manager.h"
#include "online/match/idle_turns.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

TEST(IdleTurns, ThreeTurnsWithoutAThrowInARowMakeAPlayerIdle) {
    online::IdleTurns t;
    t.turnEnded(false);
    t.turnEnded(false);
    t.turnEnded(true);  // a throw starts the count again
    t.turnEnded(false);
    t.turnEnded(false);
    EXPECT_FALSE(t.idle());
    t.turnEnded(false);
    EXPECT_TRUE(t.idle());
    t.acted();
    EXPECT_FALSE(t.idle());
}

bool noteShown(LiveMatch& m) {
    platform::SceneObject* o = m.local->scenes().find("AutoplayNote");
    return o && o->activeInHierarchy();
}

TEST(IdleAutoplay, TheAwayPlayersTurnsArePlayedUntilItTouchesTheScreen) {
    LiveMatch m({.type = MyGameType::TwoPlayer, .bots = 1, .botThrow = 3, .botDelay = 1.5f});
    GameManager::of(*m.local).playerTime = 3;
    m.start();
    m.runSeconds(22);  // three of the player's turns run out, with the bot's between them
    ASSERT_TRUE(m.traced("log: Autoplay on"));
    EXPECT_TRUE(noteShown(m));
    m.clearTrace();
    m.runSeconds(8);
    EXPECT_TRUE(m.traced("log: Roll Dice")) << "the die is thrown for the away player";
    EXPECT_FALSE(m.traced("log: Timer call finish turn")) << "its turns no longer run out";
    m.local->input().pointerDown({540, 1000});
    m.local->input().pointerUp({540, 1000});
    m.runSeconds(0.2);
    EXPECT_TRUE(m.traced("log: Autoplay off"));
    EXPECT_FALSE(noteShown(m));
}

}  // namespace
}  // namespace match_test
