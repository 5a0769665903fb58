// The settings screens: the menu panel's switches, the settings window's toggles, the music player,
// the panel's closing steps, the exit dialog and the clear-settings button.
#include <gtest/gtest.h>

#include <vector>

#include "app/headless/test_device.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "settings/clickcontrol.h"
#include "settings/exit_dialog.h"
#include "settings/main_control.h"
#include "settings/music_script.h"
#include "settings/music_singleton.h"

namespace {

using app::headless::TestDevice;

platform::AudioSource* music() {
    MusicSingleton* p = MusicSingleton::Instance();
    return p ? p->source() : nullptr;
}

std::string iconOf(TestDevice& t, const std::string& button) {
    platform::SceneObject* icon = t.find(button + "Icon");
    return icon && icon->get<platform::Image>()->picture ? icon->get<platform::Image>()->picture->name : "";
}

TEST(MenuSwitches, SoundSwitchTwiceReturnsMuteAndClicksOnlyWhenTurningOn) {
    TestDevice t("Main_Menu_local");
    t.press("Settings_Open");
    t.clearTrace();
    t.press("Soundbtn");
    EXPECT_EQ(t->prefs().getInt("Mute", -1), 1);
    EXPECT_FALSE(MainControl::instsnce()->soundcheck);
    EXPECT_EQ(iconOf(t, "Soundbtn"), "icon_sound_off");
    EXPECT_TRUE(t.traceStartingWith("sound: ad").empty()) << "turning sound off plays no click";
    t.press("Soundbtn");
    EXPECT_EQ(t->prefs().getInt("Mute", -1), 0);
    EXPECT_TRUE(MainControl::instsnce()->soundcheck);
    EXPECT_EQ(iconOf(t, "Soundbtn"), "icon_sound_on");
    EXPECT_FALSE(t.traceStartingWith("sound: ad").empty());
}

TEST(MenuSwitches, VibrationVibratesOnlyWhenTurnedOn) {
    TestDevice t("Main_Menu_local");
    t.press("Settings_Open");
    t.clearTrace();
    t.press("Vibebutton");
    EXPECT_FALSE(t.traced("vibrate"));
    EXPECT_FALSE(MainControl::instsnce()->check);
    t.press("Vibebutton");
    EXPECT_TRUE(t.traced("vibrate"));
    EXPECT_TRUE(MainControl::instsnce()->check);
}

TEST(MenuSwitches, SilencedMusicIsPausedAtOnceOnTheNextStart) {
    TestDevice t("Main_Menu_local");
    ASSERT_TRUE(music() && music()->isPlaying());
    t.press("Settings_Open");
    t.press("Musicbtn");
    EXPECT_EQ(t->prefs().getInt("Silent", -1), 1);
    EXPECT_TRUE(music()->isPaused());
    EXPECT_EQ(music()->volume, 0);

    // The next app start: same data folder, a new device.
    const std::string folder = t.dataFolder();
    app::headless::ClusterConfig config;
    config.dataRoot = folder;
    config.onlineServices = false;  // the first run's hub keeps its database
    app::headless::Cluster cluster(config);
    platform::Device& next = cluster.device("device");
    platform::DeviceScope scope(next);
    next.scenes().loadScene("Main_Menu_local");
    cluster.step();
    ASSERT_TRUE(music());
    EXPECT_FALSE(music()->isPlaying());
}

TEST(MusicPlayer, SameClipNeverRestartsAndAnotherClipSwitches) {
    TestDevice t("Main_Menu_local");
    std::vector<float> out(2 * 44100);  // headless runs mix nothing by themselves: play two seconds
    t->audio().mix(out.data(), static_cast<int>(out.size()));
    platform::AudioSource* first = music();
    ASSERT_TRUE(first);
    const float before = first->time();
    EXPECT_GT(before, 1.5f);
    t.clearTrace();
    t.loadScene("Gpgs_scn");
    t.loadScene("Main_Menu_local");
    EXPECT_EQ(music(), first) << "the first player survives";
    EXPECT_GE(first->time(), before) << "the music went on without restarting";
    EXPECT_TRUE(t.traceStartingWith("sound: mad").empty());

    // A scene bringing another clip: the stored player takes it over and plays it.
    platform::SceneObject& o = t->scenes().create("OtherMusic");
    auto& src = o.add<platform::AudioSource>();
    src.clip = t->audio().clip("music_match");
    o.add<MusicSingleton>();
    const platform::ObjectId other = o.id();  // `o` itself is freed once destroyed
    t.runFrames(1);
    EXPECT_EQ(music(), first);
    ASSERT_TRUE(first->clip);
    EXPECT_EQ(first->clip->name, "music_match");
    EXPECT_TRUE(first->isPlaying());
    const platform::SceneObject* left = t->scenes().findById(other);
    EXPECT_TRUE(left == nullptr || left->destroyed());
}

TEST(MusicPlayer, TheMatchPlaysItsClipNeverRestartsItAndStaysSilentWhenSwitchedOff) {
    for (const int silent : {0, 1}) {
        SCOPED_TRACE(silent);
        TestDevice t;
        t->prefs().setInt("Silent", silent);
        t.loadScene("Main_Menu_local");
        platform::AudioSource* player = music();
        ASSERT_TRUE(player);
        t.loadScene("GameScene");
        EXPECT_EQ(music(), player) << "the surviving player takes the match clip";
        ASSERT_TRUE(player->clip);
        EXPECT_EQ(player->clip->name, "music_match");
        EXPECT_EQ(player->isPlaying(), silent == 0);
        EXPECT_EQ(player->isPaused(), silent != 0) << "switched off: paused at once";
        std::vector<float> out(44100);
        t->audio().mix(out.data(), static_cast<int>(out.size()));
        const float before = player->time();
        t.loadScene("GameScene");
        EXPECT_GE(player->time(), before) << "a second match goes on with the same clip";
        t.loadScene("Main_Menu_local");
        EXPECT_EQ(player->clip->name, "music");
    }
    // A match entered first: its player survives, and a menu after it drives that one.
    TestDevice t;
    t.loadScene("GameScene");
    platform::AudioSource* player = music();
    ASSERT_TRUE(player);
    t.loadScene("Main_Menu_local");
    EXPECT_EQ(MainControl::instsnce()->mad, player);
    t.press("Settings_Open");
    t.press("Musicbtn");
    EXPECT_TRUE(player->isPaused());
}

TEST(SettingsPanel, ClosingHidesInnerPanelsAt04AndShowsMainAt09) {
    TestDevice t("Main_Menu_local");
    t.press("Settings_Open");
    EXPECT_TRUE(t.find("soundbg")->activeInHierarchy());
    platform::SceneObject* mainPanel = t->scenes().findIncludingInactive("mainmenupopup");
    ASSERT_TRUE(mainPanel);
    mainPanel->setActive(false);  // the menu's content returns with the last closing step
    t.press("settingbgClose");
    t.runSeconds(0.3);
    EXPECT_TRUE(t.find("soundbg")->activeSelf());
    t.runSeconds(0.2);
    EXPECT_FALSE(t.find("soundbg")->activeSelf());
    EXPECT_TRUE(t.find("settingbg")->activeSelf());
    EXPECT_FALSE(mainPanel->activeSelf());
    t.runSeconds(0.45);
    EXPECT_FALSE(t.find("settingbg")->activeSelf());
    EXPECT_TRUE(mainPanel->activeSelf());
}

TEST(SettingsWindow, TogglesKeepTheirOwnFamilyAndSetTheVolume) {
    TestDevice t;
    t->prefs().setInt("EnableVibrations", 1);
    t->prefs().setInt("EnableFriendsRequestes", 7);  // not exactly 1: the toggle stays as the scene sets it
    t.loadScene("Gpgs_scn");
    auto toggle = [&](const char* n) { return t.find(n)->get<platform::Toggle>(); };
    EXPECT_TRUE(toggle("Sounds")->isOn());
    EXPECT_FALSE(toggle("Vibrations")->isOn());
    EXPECT_TRUE(toggle("FriendsRequests")->isOn());
    EXPECT_EQ(t->prefs().getInt("EnableFriendsRequestes", 0), 7) << "starting writes no key";
    EXPECT_FALSE(t->prefs().hasKey("EnableSounds"));

    t.press("Sounds");
    EXPECT_EQ(t->prefs().getInt("EnableSounds", -1), 1);
    EXPECT_EQ(t->audio().volume(), 0);
    t.press("Sounds");
    EXPECT_EQ(t->prefs().getInt("EnableSounds", -1), 0);
    EXPECT_EQ(t->audio().volume(), 1);
    t.press("PrivateRoomRequests");
    EXPECT_EQ(t->prefs().getInt("EnablePrivateRoomRequestes", -1), 1);
    // The menu family is untouched by the window, and the window's keys by the menu panel.
    for (const char* k : {"Mute", "Silent", "Vibrate"}) EXPECT_FALSE(t->prefs().hasKey(k)) << k;
    t.loadScene("Main_Menu_local");
    t.press("Settings_Open");
    t.press("Soundbtn");
    t.press("Vibebutton");
    EXPECT_EQ(t->prefs().getInt("EnableSounds", -1), 0);
    EXPECT_EQ(t->prefs().getInt("EnableVibrations", -1), 1);
}

TEST(MusicButtons, FirstMusicPressKeepsMusicSecondSilencesFirstSoundPressDisablesAll) {
    TestDevice t("Gpgs_scn");
    t.press("MusicButton");
    EXPECT_EQ(music()->volume, 1);
    EXPECT_EQ(iconOf(t, "MusicButton"), "icon_music_on");
    t.press("MusicButton");
    EXPECT_EQ(music()->volume, 0);
    EXPECT_TRUE(MusicScript::soundCheck());
    EXPECT_EQ(iconOf(t, "MusicButton"), "icon_music_off");

    t.press("SoundButton");
    EXPECT_TRUE(MusicScript::MusicCheck());
    t.runFrames(1);
    std::vector<platform::AudioSource*> all;
    t->scenes().findObjectsOfType(all, true);
    ASSERT_FALSE(all.empty());
    for (auto* s : all) EXPECT_FALSE(s->enabled());
    t.press("SoundButton");
    t.runFrames(1);
    for (auto* s : all) EXPECT_TRUE(s->enabled());
}

TEST(ExitDialog, BackKeyOpensItExceptWhileTheThemeWindowIsOpen) {
    TestDevice t("MenuScene");
    platform::SceneObject* popup = t.find("backPopup");
    ASSERT_TRUE(popup);
    t->input().keyEvent(platform::Key::Escape, true);
    t.runFrames(1);
    EXPECT_TRUE(popup->activeSelf());
    t->input().keyEvent(platform::Key::Escape, false);
    t.press("closeBtn");
    EXPECT_FALSE(popup->activeSelf());

    // Opening the theme window disables keyback on the object Clickcontrol names.
    auto* click = t->scenes().findObjectOfType<Clickcontrol>(true);
    ASSERT_TRUE(click);
    click->script = t.find("keyback");
    click->Theme_window();
    t->input().keyEvent(platform::Key::Escape, true);
    t.runFrames(1);
    EXPECT_FALSE(popup->activeSelf());
    t->input().keyEvent(platform::Key::Escape, false);
    t.runFrames(1);

    t.find("keyback")->get<keyback>()->setEnabled(true);
    t.find("keyback")->get<keyback>()->okbutton();
    EXPECT_TRUE(t->services().quitRequested());
}

TEST(ClearSettings, RemovesEveryKeyPrivateIncluded) {
    TestDevice t;
    for (const char* k : {"Private", "Mute", "Theme 1", "UnlockTheme2", "EnableSounds"}) t->prefs().setInt(k, 1);
    t->prefs().setString("LoggedType", "Guest");
    t.loadScene("Gpgs_scn");
    t.press("clear");
    for (const char* k : {"Private", "Mute", "Theme 1", "UnlockTheme2", "EnableSounds", "LoggedType"})
        EXPECT_FALSE(t->prefs().hasKey(k)) << k;
}

}  // namespace
