// The settings screens: the menu settings panel with its three switches, the exit dialog, and the
// settings scene "Gpgs_scn".
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "settings/clear_settings.h"
#include "settings/clickcontrol.h"
#include "settings/control_manager.h"
#include "settings/exit_dialog.h"
#include "settings/menu_switches.h"
#include "settings/music_script.h"
#include "settings/music_singleton.h"
#include "settings/settings_window_controller.h"

namespace app::extras {
namespace {

using platform::SceneObject;

// One row of the settings panel: an icon button that shows the switch state and its label.
platform::Button& switchRow(platform::Device& d, SceneObject& row, const std::string& name, const std::string& caption,
                            const char* icon, platform::Script& target, const char* op) {
    // Label and button are placed from the row's centre. For a row at x = 540 the label spans 200
    // to 660 and the round button 715 to 865, so they do not overlap.
    const platform::Vec3 at = row.position();
    kit::label(d, name + "Label", &row, {at.x - 110, at.y, 0}, {460, 90}, caption, 48, palette::kText).align =
        platform::TextAlign::Left;
    // The switch shows its state on the icon inside the round button.
    return kit::iconButton(d, name, &row, {at.x + 250, at.y, 0}, 150, "blue", icon, target, op);
}

}  // namespace

// Creates the scripts first because the buttons bind to them, then the window, the rows and the
// switches, and fills in the scripts' pointers along the way. The scripts sit on their own
// "ControlManager" object outside the window, so hiding the window does not deactivate them.
void addMenuSettingsPanel(platform::Device& d, float gearX, float gearY, SceneObject* mainPanel,
                          SceneObject* themeWindow, SceneObject* keybackHolder) {
    SceneObject& control = kit::object(d, "ControlManager", nullptr, {0, 0, 0}, {0, 0});
    auto& manager = control.add<ControlManager>();
    auto& vib = control.add<Vibmus>();
    auto& sub = control.add<SubControl>();
    // The gear has no parent, so it is hidden neither with the main panel nor with the settings
    // window.
    kit::iconButton(d, "Settings_Open", nullptr, {gearX, gearY, 0}, 120, "purple", art::kIconNames[1], manager,
                    "Settings_Open");

    panels::Window w = panels::window(d, "settingbg", "Settings", 1000, manager, "Settings_Close");
    manager.settingbg = w.root;
    manager.mainmenupopup = mainPanel;
    manager.settingspopup = w.card;
    // The backdrop's controller: open and closed like the card's, never driven by the panel.
    auto& backdrop = w.root->add<platform::Animator>();
    // The single state shows the picture the image already has, so adding an Animator does not
    // change the look.
    backdrop.addState("Shown", {w.root->get<platform::Image>()->picture}, 1, false);
    backdrop.setDefaultState("Shown");
    manager.settings_bg = &backdrop;
    auto& anim = w.card->add<platform::Animator>();
    // Both states use the same picture. What counts is the "open" flag: the transitions keep the
    // state in step with it, and PopInOnOpen reads it to do the visible motion.
    anim.addState("Closed", {w.card->get<platform::Image>()->picture}, 1, false);
    anim.addState("Open", {w.card->get<platform::Image>()->picture}, 1, false);
    anim.addTransition("Closed", "Open", "open", true);
    anim.addTransition("Open", "Closed", "open", false);
    anim.setDefaultState("Closed");
    manager.settings_element = &anim;
    // This belongs on the card, beside the Animator that has the "open" flag. On the root it would
    // scale the dimmed layer as well and read the backdrop's Animator, where that flag is not
    // used.
    w.card->add<panels::PopInOnOpen>();

    const float top = w.contentTop;
    // Makes an empty row object with a plate on it. The plate repeats the row's position because
    // children are placed in canvas coordinates too. Contents added to the row later go under the
    // same parent, so the row can be moved or hidden as one.
    auto row = [&](const char* name, float y) -> SceneObject& {
        SceneObject& r = kit::object(d, name, w.card, {540, y, 0}, {800, 170});
        kit::picture(d, std::string(name) + "Plate", &r, {540, y, 0}, {820, 180}, art::kCard,
                     platform::Color::rgb(0xf3ecff));
        return r;
    };
    // With the window's content starting at 570, the rows are centred at 680, 880, 1080 and 1290.
    // The last plate, 180 high, ends at 1380, inside the content's limit of 1420.
    SceneObject& soundRow = row("soundbg", top + 110);
    SceneObject& musicRow = row("musicbg", top + 310);
    SceneObject& vibrationRow = row("leaderbg", top + 510);
    SceneObject& moreRow = row("howbg", top + 720);
    manager.soundbg = &soundRow;
    manager.musicbg = &musicRow;
    // The field names do not tell the contents: leaderbg is the vibration row, and howbg is the
    // row with the "Themes" and "More" buttons.
    manager.leaderbg = &vibrationRow;
    manager.howbg = &moreRow;

    platform::Button& snd = switchRow(d, soundRow, "Soundbtn", "Sound effects", "icon_sound_on", vib, "Soundbtn");
    platform::Button& mus = switchRow(d, musicRow, "Musicbtn", "Music", "icon_music_on", vib, "Musicbtn");
    platform::Button& vibe = switchRow(d, vibrationRow, "Vibebutton", "Vibration", "icon_vibration", vib, "Vibebutton");
    // Vibmus and SubControl each keep their own pointers to the same three buttons, under
    // different field names. Setting both in one statement keeps them in agreement.
    vib.sndbutton = sub.button = &snd;
    vib.mcbutton = sub.mcbtn = &mus;
    vib.vibration = sub.vibration = &vibe;
    // Each loop visits the same picture field in both scripts, first in vib and then in sub. The
    // two sets must match, or a switch would look different depending on which script last drew
    // it.
    for (auto* pics : {&vib.on, &sub.on}) *pics = d.pictures().get("icon_sound_on");
    for (auto* pics : {&vib.off, &sub.off}) *pics = d.pictures().get("icon_sound_off");
    for (auto* pics : {&vib.mon, &sub.mon}) *pics = d.pictures().get("icon_music_on");
    for (auto* pics : {&vib.moff, &sub.moff}) *pics = d.pictures().get("icon_music_off");
    for (auto* pics : {&vib.von, &sub.von}) *pics = d.pictures().get("icon_vibration");
    for (auto* pics : {&vib.voff, &sub.voff}) *pics = d.pictures().get("icon_vibration_off");
    // This is a second listener: switchRow() has already bound each button to its own operation,
    // so one press on the sound switch runs both "Soundbtn" and "PlayonClick".
    for (platform::Button* b : {&snd, &mus, &vibe}) b->addListener(vib, "PlayonClick");

    const float my = moreRow.position().y;
    // The theme button, where the screen has the theme window (and the exit dialog it silences).
    if (themeWindow) {
        // Clickcontrol exists only on screens with a theme window. keybackHolder is used only in
        // this branch, so a screen without themes can leave it out.
        auto& click = control.add<Clickcontrol>();
        click.theme_window = themeWindow;
        click.script = keybackHolder;
        kit::textButton(d, "Theme_window", &moreRow, {325, my, 0}, {370, 144}, "orange", "Themes", click,
                        "Theme_window");
    }
    // Beside the theme button, this one moves to x = 755 and the pair spans 140 to 510 and 570 to
    // 940, centred on 540. Alone, it takes the centre itself.
    kit::textButton(d, "GPGsGo", &moreRow, {themeWindow ? 755.0f : 540.0f, my, 0}, {370, 144}, "blue", "More", manager,
                    "GPGsGo");
    // window() returns a visible window. Left active, its dimmed layer would cover the scene and
    // catch its touches from the start.
    w.root->setActive(false);
}

// The script sits on a separate holder, so it stays active while the dialog is hidden. The
// returned holder is the kind of object that addMenuSettingsPanel() takes as keybackHolder.
SceneObject& addExitDialog(platform::Device& d) {
    SceneObject& holder = kit::object(d, "keyback", nullptr, {0, 0, 0}, {0, 0});
    auto& k = holder.add<keyback>();
    panels::Window w = panels::window(d, "backPopup", "Leave the game?", 560, k, "closeBtn");
    kit::label(d, "backPopupText", w.card, {540, w.contentTop + 90, 0}, {760, 100}, "Do you really want to quit?", 44,
               palette::kText, false);
    // "Stay" runs the same operation as the round close button in the corner. That one's object is
    // named "backPopupClose", so the two names do not clash.
    kit::textButton(d, "closeBtn", w.card, {330, w.contentTop + 280, 0}, {340, 150}, "green", "Stay", k, "closeBtn");
    kit::textButton(d, "okbutton", w.card, {750, w.contentTop + 280, 0}, {340, 150}, "red", "Quit", k, "okbutton");
    w.root->setActive(false);
    k.backPopup = w.root;
    return holder;
}

namespace {

// Builds the whole settings screen: a card with four switches, two round audio buttons below it, a
// reset button and the way back to the main menu.
void buildSettingsScene(platform::Device& d) {
    kit::background(d);
    kit::audioHolder(d);
    kit::label(d, "Title", nullptr, {540, 170, 0}, {900, 140}, "Settings", 96, palette::kGold).outlineColor =
        palette::kGoldDark;
    SceneObject& windowObject = kit::object(d, "SettingsWindowController", nullptr, {540, 660, 0}, {940, 760});
    kit::picture(d, "SettingsWindowCard", &windowObject, {540, 660, 0}, {940, 760}, art::kPanel);
    auto& window = windowObject.add<SettingsWindowController>();
    // The member pointer says which controller field a row fills, so one loop can build every
    // switch. A new switch needs a field in SettingsWindowController and an entry in this table.
    struct Row {
        const char* name;
        const char* caption;
        SceneObject* SettingsWindowController::*field;
    };
    const Row rows[] = {
        {"Sounds", "Sounds", &SettingsWindowController::Sounds},
        {"Vibrations", "Vibrations", &SettingsWindowController::Vibrations},
        {"FriendsRequests", "Friends' invitations", &SettingsWindowController::FriendsRequests},
        {"PrivateRoomRequests", "Private-room invitations", &SettingsWindowController::PrivateRoomRequests}};
    // The rows come out at y = 390, 575, 760 and 945. The card spans 280 to 1040 and the last
    // switch ends at 1017; a fifth row at 1130 would fall below the card, so its height would have
    // to grow.
    float y = 390;
    for (const Row& r : rows) {
        kit::label(d, std::string(r.name) + "Label", &windowObject, {420, y, 0}, {620, 100}, r.caption, 46,
                   palette::kText)
            .align = platform::TextAlign::Left;
        // The "off" picture is the switch's body and touch target. The "on" picture is a child of
        // the same size and place, so it covers the body completely when shown.
        platform::Image& off = kit::picture(d, r.name, &windowObject, {850, y, 0}, {240, 144}, art::kToggleOff);
        off.raycastTarget = true;
        auto& toggle = off.gameObject().add<platform::Toggle>();
        // The graphic is assigned before setIsOn(), so the toggle already knows its picture when
        // the first state is set.
        toggle.graphic =
            &kit::picture(d, std::string(r.name) + "On", &off.gameObject(), {850, y, 0}, {240, 144}, art::kToggleOn)
                 .gameObject();
        toggle.setIsOn(true);  // the scene's state: every switch on
        // The controller is given the switch's object, not its Toggle component.
        window.*r.field = &off.gameObject();
        y += 185;
    }
    // The music and sound buttons of the settings screen.
    for (int i = 0; i < 2; ++i) {
        const bool music = i == 0;
        const char* name = music ? "MusicButton" : "SoundButton";
        const float x = music ? 370.0f : 710.0f;
        // kit::iconButton() does not fit here because it needs its target before the button
        // exists, while MusicScript sits on the button's own object. The icon keeps that helper's
        // proportion: 102 is 0.6 of 170.
        platform::Image& img = kit::picture(d, name, nullptr, {x, 1390, 0}, {170, 170}, art::circleButton("purple"));
        img.raycastTarget = true;
        auto& b = img.gameObject().add<platform::Button>();
        kit::picture(d, std::string(name) + "Icon", &img.gameObject(), {x, 1390, 0}, {102, 102},
                     music ? "icon_music_on" : "icon_sound_on");
        auto& ms = img.gameObject().add<MusicScript>();
        // Both buttons get all four pictures, since they run the same script class and differ only
        // in the operation bound below.
        ms.orignalsprite = d.pictures().get("icon_music_on");
        ms.changeSprite = d.pictures().get("icon_music_off");
        ms.soundOrignalSprite = d.pictures().get("icon_sound_on");
        ms.soundChangeSprite = d.pictures().get("icon_sound_off");
        // Go by this line and not by the operation names: the "Music" button runs
        // "changeBtnSprite" and the "All sounds" button runs "musicBtnSprite".
        b.addListener(ms, music ? "changeBtnSprite" : "musicBtnSprite");
        kit::label(d, std::string(name) + "Label", nullptr, {x, 1520, 0}, {300, 60}, music ? "Music" : "All sounds", 40,
                   palette::kTextLight);
    }
    SceneObject& clearHolder = kit::object(d, "ClearSettings", nullptr, {0, 0, 0}, {0, 0});
    auto& clear = clearHolder.add<ClearSettings>();
    kit::textButton(d, "clear", nullptr, {540, 1680, 0}, {640, 150}, "red", "Reset all settings", clear, "clear");
    panels::backToMenuButton(d);
}

}  // namespace

void addMatchMusic(platform::Device& d) {
    // Named like the audio holder's music: whichever object survives is the one music player.
    SceneObject& player = kit::object(d, "mad", nullptr, {0, 0, 0}, {0, 0});
    auto& music = player.add<platform::AudioSource>();
    music.clip = d.audio().clip("music_match");
    // Loop and volume equal those of the audio holder's music source, so the settings are the same
    // whichever object survives.
    music.loop = true;
    music.volume = 0.5f;
    // Hands its clip to the surviving music player, which goes on without a restart while it plays it.
    player.add<MusicSingleton>();
}

void registerSettingsScene(platform::Device& d) { d.scenes().registerScene("Gpgs_scn", buildSettingsScene); }

}  // namespace app::extras
