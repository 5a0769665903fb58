// The offline menu, the back keys, the audio holder's switches, and the small resizing and
// turning scripts.
#include <gtest/gtest.h>

#include "app/headless/test_device.h"
#include "offline/back_key_scripts.h"
#include "offline/collider_controller.h"
#include "offline/main_menu_script.h"
#include "offline/rotateme.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/trigger.h"
#include "settings/main_control.h"

namespace {

using app::headless::TestDevice;

// Drives the offline menu, back keys, audio holder and small scripts on a simulated device,
// stepping frames by hand and checking scenes, stored keys and object state. Each test builds its
// own device, but the player count is reached through a static function, so it carries over from
// the menu scene to the table scene. After a button that changes scene, a frame must run before
// the new scene is checked. The collider tests share a rig that moves one trigger area in and out
// of another.
TEST(OfflineMenu, CountButtonsStoreTheCountThenOpenTheTable) {
    struct Case {
        const char* button;
        int players;
    };
    for (const Case c : {Case{"two_player", 2}, Case{"three_player", 3}, Case{"four_player", 4}}) {
        TestDevice t("Main_Menu_local");
        ASSERT_TRUE(t.press(c.button));
        t.runFrames(1);
        EXPECT_EQ(MainMenuScript::howManyPlayers(), c.players);
        EXPECT_EQ(t->scenes().activeSceneName(), "Ludo_local");
    }
}

// The hidden colour tells the counts apart: three players leave out green, while two leave out
// blue and seat green. That shows whether the table was really set up again with the new count.
TEST(OfflineMenu, PlayAgainKeepsTheCountAndTheMenuChangesIt) {
    TestDevice t("Main_Menu_local");
    t.press("three_player");
    t.runFrames(1);
    // Shown by hand, so its buttons can be pressed without playing a game to the end.
    t.find("gameCompletedScreen")->setActive(true);
    t.press("yesGameCompleted");
    t.runFrames(1);
    EXPECT_EQ(MainMenuScript::howManyPlayers(), 3);
    EXPECT_FALSE(t.find("greenPlayerI")->activeSelf());
    t.find("gameCompletedScreen")->setActive(true);
    t.press("noGameCompleted");
    t.runFrames(1);
    EXPECT_EQ(t->scenes().activeSceneName(), "Main_Menu_local");
    t.press("two_player");
    t.runFrames(1);
    EXPECT_FALSE(t.find("bluePlayerI")->activeSelf());
    EXPECT_TRUE(t.find("greenPlayerI")->activeSelf());
}

TEST(OfflineBackKeys, ActOnReleaseOnly) {
    TestDevice t;
    // Set directly because this test loads the table without passing through the menu that
    // normally stores the count.
    MainMenuScript::howManyPlayers() = 4;
    t.loadScene("Ludo_local");
    platform::SceneObject* confirm = t.find("confirmScreen");
    t->input().keyEvent(platform::Key::Escape, true);
    t.runSeconds(1);
    EXPECT_FALSE(confirm->activeSelf()) << "held down: nothing yet";
    t->input().keyEvent(platform::Key::Escape, false);
    t.runFrames(1);
    EXPECT_TRUE(confirm->activeSelf());
    t.press("noMethod");
    EXPECT_FALSE(confirm->activeSelf());

    // Finalgo hides its panel on a release; Goingback opens the main menu.
    platform::SceneObject& holder = t->scenes().create("FinalgoHolder");
    // Added after the scene has loaded, so it comes later in creation order than the scene's own
    // scripts; the check below rests on that.
    holder.add<Finalgo>().sc = confirm;
    // Shown first, so that hiding it is a visible change.
    confirm->setActive(true);
    t->input().keyEvent(platform::Key::Escape, true);
    t.runFrames(1);
    t->input().keyEvent(platform::Key::Escape, false);
    t.runFrames(1);
    // GameBack shows it and Finalgo hides it in the same frame, in creation order.
    EXPECT_FALSE(confirm->activeSelf());

    t.loadScene("Main_Menu_local");
    t->input().keyEvent(platform::Key::Escape, true);
    t.runFrames(1);
    EXPECT_EQ(t->scenes().activeSceneName(), "Main_Menu_local");
    t->input().keyEvent(platform::Key::Escape, false);
    t.runFrames(2);
    EXPECT_EQ(t->scenes().activeSceneName(), "MenuScene");
    ASSERT_TRUE(t.press("playeroff"));
    t.runFrames(1);
    EXPECT_EQ(t->scenes().activeSceneName(), "Main_Menu_local");
}

// The three keys work independently, and zero means on for each. Any other value means off: Mute 7
// and Vibrate 2 in the last row switch off sound and vibration while the music, with Silent 0,
// still plays.
TEST(AudioHolder, SwitchesComeFromTheKeysAtStart) {
    struct Case {
        int mute, silent, vibrate;
        bool soundcheck, musicPlays, check;
    };
    const Case cases[] = {{0, 0, 0, true, true, true},
                          {1, 0, 0, false, true, true},
                          {0, 1, 1, true, false, false},
                          {7, 0, 2, false, true, false}};
    for (const Case& c : cases) {
        TestDevice t;
        // The keys are written before the scene loads because the holder reads them when it
        // starts.
        t->prefs().setInt("Mute", c.mute);
        t->prefs().setInt("Silent", c.silent);
        t->prefs().setInt("Vibrate", c.vibrate);
        t.loadScene("Main_Menu_local");
        MainControl* holder = MainControl::instsnce();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->soundcheck, c.soundcheck);
        EXPECT_EQ(holder->check, c.check);
        EXPECT_EQ(holder->mad->isPlaying(), c.musicPlays);
    }
}

TEST(AudioHolder, LaterCopiesRemoveThemselvesAndTheFirstKeepsItsSwitches) {
    TestDevice t("Main_Menu_local");
    MainControl* first = MainControl::instsnce();
    // A mark set on the object alone, not in the stored keys, so it survives only if this same
    // holder lives on and does not read its switches again.
    first->soundcheck = false;
    t.loadScene("Ludo_local");
    // Gives the table scene's own copy a frame to remove itself before the holders are counted.
    t.runFrames(1);
    std::vector<MainControl*> all;
    t->scenes().findObjectsOfType(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first);
    EXPECT_FALSE(first->soundcheck);
}

TEST(AudioHolder, SwitchButtonsFlipTheirKeys) {
    TestDevice t("Main_Menu_local");
    MainControl* holder = MainControl::instsnce();
    struct Case {
        const char* op;
        const char* key;
    };
    for (const Case c : {Case{"Togglr", "Mute"}, Case{"Soundmaneger", "Silent"}, Case{"Vibe", "Vibrate"}}) {
        // Cleared on each round, so the trace holds just the two lines of this switch: the flip to
        // 1 logs first, the flip back to 0 second.
        t.clearTrace();
        holder->call(c.op);
        // The default of -1 would show up if the call had not written the key.
        EXPECT_EQ(t->prefs().getInt(c.key, -1), 1);
        holder->call(c.op);
        EXPECT_EQ(t->prefs().getInt(c.key, -1), 0);
        EXPECT_EQ(t.trace(), (std::vector<std::string>{"log: Checked", "log: NOt checked"}));
    }
    t->prefs().setInt("Mute", 5);  // any other value counts as off and flips to on
    holder->Togglr();
    EXPECT_EQ(t->prefs().getInt("Mute"), 0);
}

// Two trigger objects in the running table scene: one carries the script, the other enters it.
struct ColliderRig {
    // Must stay the first member: the two references below are initialised from objects created in
    // its scene.
    TestDevice t{"Main_Menu_local"};
    platform::SceneObject& area = t->scenes().create("Area");
    platform::SceneObject& visitor = t->scenes().create("Visitor");
    ColliderRig() {
        area.setPosition({2000, 2000, 0});
        area.add<platform::TriggerArea>().size = {50, 50};
        area.add<ColliderController>();
        visitor.setPosition({3000, 3000, 0});
        visitor.add<platform::TriggerArea>().size = {10, 10};
        // A frame passes with the two areas apart, so that a later move counts as entering.
        t.runFrames(1);
    }
};

// After 0.1 s the growth is under way, between 1 and 1.7. After 0.3 s it is over and the scale is
// compared exactly, so the script has to finish on 1.7 itself and not merely close to it.
TEST(ColliderControllerTest, GrowsWithinAFifthOfASecondAndShrinksOnLeaving) {
    ColliderRig r;
    r.visitor.setPosition({2000, 2000, 0});
    r.t.runSeconds(0.1);
    EXPECT_GT(r.visitor.localScale().x, 1.0f);
    EXPECT_LT(r.visitor.localScale().x, 1.7f);
    r.t.runSeconds(0.2);
    EXPECT_EQ(r.visitor.localScale(), (platform::Vec3{1.7f, 1.7f, 1.7f}));
    r.visitor.setPosition({3000, 3000, 0});
    r.t.runFrames(2);
    EXPECT_EQ(r.visitor.localScale(), platform::Vec3::one());
}

// Leaving does not cancel a growth that has begun: it runs on and has the last word, so the
// visitor stays at 1.7 outside the area. Only leaving after the growth is over brings the scale
// back to one.
TEST(ColliderControllerTest, LeavingEarlyStillEndsTheGrowthAtFull) {
    ColliderRig r;
    r.visitor.setPosition({2000, 2000, 0});
    r.t.runFrames(2);
    r.visitor.setPosition({3000, 3000, 0});
    r.t.runSeconds(0.5);
    EXPECT_EQ(r.visitor.localScale(), (platform::Vec3{1.7f, 1.7f, 1.7f}));
}

TEST(Collider2Test, ResetsWhatEnters) {
    ColliderRig r;
    platform::SceneObject& reset = r.t->scenes().create("ResetArea");
    // Far from the rig's own area, so only Collider2 acts on the visitor.
    reset.setPosition({4000, 4000, 0});
    reset.add<platform::TriggerArea>().size = {50, 50};
    reset.add<Collider2>();
    // A scale that is neither the normal 1 nor the grown 1.7, so the reset can't pass by chance.
    r.visitor.setLocalScale({3, 3, 3});
    r.visitor.setPosition({4000, 4000, 0});
    r.t.runFrames(2);
    EXPECT_EQ(r.visitor.localScale(), platform::Vec3::one());
}

// Ten turns a minute are 60 degrees a second, so 6 s make 360. The angle must keep counting past a
// full turn, since a wrapped one would give a difference near 0. The 2.5 degrees allowed are about
// 0.04 s of turning, which leaves room for whole-frame steps.
TEST(RotatemeTest, TenRotationsPerMinuteTurnOnceInSixSeconds) {
    TestDevice t("Main_Menu_local");
    platform::SceneObject& o = t->scenes().create("Spinner");
    o.add<Rotateme>();
    t.runFrames(1);
    const float before = o.rotation();
    t.runSeconds(6);
    EXPECT_NEAR(o.rotation() - before, 360.0f, 2.5f);
}

}  // namespace
