// Leaving a match asks first: the back arrow and the back key open the question, which says what is
// lost; only "Leave" leaves, and a player who has finished loses nothing and is not asked.
#include <gtest/gtest.h>

#include "online/match/game_gui_controller.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

// A name that find does not return counts as not shown, so false covers both a closed window and
// an absent one.
bool shown(LiveMatch& m, const char* name) {
    platform::SceneObject* o = m.local->scenes().find(name);
    return o && o->activeInHierarchy();
}

// Gives an empty string when the line is not found, so a comparison with the expected wording
// fails instead of dereferencing null. An object that is found must carry a Text.
std::string questionLine(LiveMatch& m) {
    platform::SceneObject* o = m.local->scenes().find("leaveConfirmScreenLine");
    return o ? o->get<platform::Text>()->text : "";
}

// Time runs after the press and again after the release, so the key is up on return and a second
// call is a fresh press.
void backKey(LiveMatch& m) {
    m.local->input().keyEvent(platform::Key::Escape, true);
    m.runSeconds(0.1);
    m.local->input().keyEvent(platform::Key::Escape, false);
    m.runSeconds(0.1);
}

TEST(LeaveQuestion, TheBackArrowAsksAndSaysTheStakeIsLost) {
    LiveMatch m({.stake = 500});
    m.start();
    ASSERT_TRUE(m.touch("LeaveGame"));
    m.runSeconds(0.2);
    EXPECT_TRUE(shown(m, "leaveConfirmScreen"));
    EXPECT_EQ(questionLine(m), "You lose your stake of 500 coins.");
    EXPECT_EQ(m.local->scenes().activeSceneName(), "GameScene") << "nothing is lost by the first tap";
    ASSERT_TRUE(m.touch("CancelLeave"));
    m.runSeconds(0.2);
    EXPECT_FALSE(shown(m, "leaveConfirmScreen"));
    EXPECT_EQ(m.local->scenes().activeSceneName(), "GameScene");
    // Asking again after a cancel shows that the first answer left the arrow working and that
    // leaving takes its own confirmation.
    ASSERT_TRUE(m.touch("LeaveGame"));
    m.runSeconds(0.1);
    ASSERT_TRUE(m.touch("ConfirmLeave"));
    m.runSeconds(0.5);
    EXPECT_EQ(m.local->scenes().activeSceneName(), "MenuScene");
}

TEST(LeaveQuestion, TheBackKeyOpensAndClosesTheSameQuestion) {
    LiveMatch m({});
    m.start();
    backKey(m);
    EXPECT_TRUE(shown(m, "leaveConfirmScreen"));
    backKey(m);
    EXPECT_FALSE(shown(m, "leaveConfirmScreen"));
    EXPECT_EQ(m.local->scenes().activeSceneName(), "GameScene");
}

TEST(LeaveQuestion, AStakeOfNothingSaysTheMatchCountsAsLost) {
    // A zero stake gets its own wording rather than a loss of 0 coins.
    LiveMatch m({.stake = 0});
    m.start();
    ASSERT_TRUE(m.touch("LeaveGame"));
    m.runSeconds(0.2);
    EXPECT_EQ(questionLine(m), "The match will count as lost.");
}

TEST(LeaveQuestion, APlayerWhoFinishedIsNotAsked) {
    // Three bots keep the match going after the local player takes first place, so the finish
    // window is not opened by the finish itself but by the touch on LeaveGame below.
    LiveMatch m({.type = MyGameType::FourPlayer, .bots = 3});
    m.start();
    {
        platform::DeviceScope scope(*m.local);
        m.gui().SetFinishGame(m.gui().myId, true);
    }
    m.runSeconds(0.2);
    ASSERT_TRUE(m.touch("LeaveGame"));
    m.runSeconds(0.2);
    EXPECT_FALSE(shown(m, "leaveConfirmScreen"));
    EXPECT_TRUE(m.gui().FinishWindowActive) << "the finish window opens, as before";
}

}  // namespace
}  // namespace match_test
