// Registration of the offline scenes: the table and the offline menu.
#include "app/scenes/offline_scenes.h"

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/help_window.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/scenes.h"
#include "offline/back_key_scripts.h"
#include "offline/main_menu_script.h"
#include "offline/offline_seat_setup.h"
#include "offline/offline_seats.h"
#include "offline/rotateme.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace app {
namespace {

// One row a colour: its pawn, the name its player goes by, and who plays it (a touch switches
// between a person and the computer).
void buildSeatRows(platform::Device& d, platform::SceneObject& panel) {
    // A zero-sized object that only carries the script. It has to exist before the loop, because
    // each row stores its text field and its kind label in it and wires its button to it.
    auto& setup = kit::object(d, "OfflineSeatSetup", &panel, {540, 860, 0}, {0, 0}).add<OfflineSeatSetup>();
    static constexpr offline::Colour kOrder[] = {offline::kRed, offline::kGreen, offline::kBlue, offline::kYellow};
    static constexpr const char* kToggle[] = {"toggleRed", "toggleGreen", "toggleBlue", "toggleYellow"};
    for (int row = 0; row < 4; ++row) {
        // `row` is the position on screen, `c` the colour's own index. The arrays in `setup` are
        // filled by colour, while kToggle is read by row, so kToggle must stay in the same order
        // as kOrder or a button would switch another colour's player.
        const int c = kOrder[row];
        // Row centres fall at 690, 802, 914 and 1026. With plates 100 high that leaves 12 units
        // between rows, and the last one ends at 1076, above the "HowMany" label whose box starts
        // at 1115.
        const float y = 690 + row * 112.0f;
        const std::string colour = art::kPlayerColours[c];
        kit::picture(d, "SeatRow" + colour, &panel, {540, y, 0}, {860, 100}, art::kPanelDark);
        kit::picture(d, "MenuPawn" + colour, &panel, {170, y, 0}, {84, 84}, art::pawn(colour));
        platform::Image& frame = kit::picture(d, "SeatName" + colour, &panel, {470, y, 0}, {440, 84}, art::kInputField);
        // The text field is added to this same object, so the frame is the area that takes its
        // touches.
        frame.raycastTarget = true;
        auto& field = frame.gameObject().add<platform::TextField>();
        field.placeholder = "Name";
        field.characterLimit = static_cast<int>(offline::kSeatNameLimit);
        field.fontSize = 42;
        field.color = palette::kText;
        setup.nameFields[c] = &field;
        platform::Button& kind =
            kit::textButton(d, kToggle[row], &panel, {840, y, 0}, {250, 84}, "purple", "Person", setup, kToggle[row]);
        // The label is looked up on the button's own object and may be absent, hence the check
        // before its font size is set.
        setup.playerKind[c] = kind.gameObject().get<platform::Text>();
        if (setup.playerKind[c]) setup.playerKind[c]->fontSize = 38;
    }
}

void buildOfflineMenu(platform::Device& d) {
    kit::background(d);
    kit::audioHolder(d);
    // The script is created ahead of the panel because the player-count and quit buttons below
    // take a reference to it.
    platform::SceneObject& menuObject = kit::object(d, "MainMenuScript", nullptr, {0, 0, 0}, {0, 0});
    MainMenuScript& menu = menuObject.add<MainMenuScript>();
    kit::object(d, "Goingback", nullptr, {0, 0, 0}, {0, 0}).add<Goingback>();

    // The menu's own content, which returns when the settings panel closes.
    platform::SceneObject& panel = kit::object(d, "mainmenupopup", nullptr, {540, 960, 0}, {1080, 1920});
    kit::picture(d, "TitleGlow", &panel, {540, 470, 0}, {720, 720}, art::kGlow, palette::kGoldLight);
    // At 22% opacity the star stays faint behind the title, which is centred 40 units higher.
    kit::picture(d, "TitleStar", &panel, {540, 470, 0}, {560, 560}, art::kStar, platform::Color{1, 1, 1, 0.22f})
        .gameObject()
        .add<Rotateme>()
        .decorative = true;
    kit::label(d, "Title", &panel, {540, 430, 0}, {900, 200}, "LUDO", 190, palette::kGold).outlineColor =
        palette::kGoldDark;
    kit::label(d, "Subtitle", &panel, {540, 575, 0}, {900, 70}, "Pass and play, or play the computer", 46,
               palette::kTextLight)
        .oneLine = true;
    // The rows hang under `panel`, so they hide and return together with the title and the
    // buttons.
    buildSeatRows(d, panel);

    kit::label(d, "HowMany", &panel, {540, 1150, 0}, {900, 70}, "How many players?", 48, palette::kTextLight, false);
    // The last argument names the operation of `menu` to run, so it must match a name the script
    // offers. Buttons 144 high at a pitch of 160 leave gaps of 16.
    kit::textButton(d, "two_player", &panel, {540, 1280, 0}, {620, 144}, "green", "2 Players", menu, "two_player");
    kit::textButton(d, "three_player", &panel, {540, 1440, 0}, {620, 144}, "orange", "3 Players", menu, "three_player");
    kit::textButton(d, "four_player", &panel, {540, 1600, 0}, {620, 144}, "blue", "4 Players", menu, "four_player");
    kit::iconButton(d, "quit", &panel, {90, 80, 0}, 110, "red", "icon_back", menu, "quit");
    extras::addMenuSettingsPanel(d, 990, 80, &panel, nullptr);
    extras::addOfflineMenuAds(d);
    addHowToPlay(d, false);  // the first time the offline game is opened
}

}  // namespace

void registerOfflineMenuScene(platform::Device& device) {
    // Hands over the builder itself without calling it, so nothing of the menu is created here.
    // Code that loads this scene has to use exactly this name.
    device.scenes().registerScene("Main_Menu_local", buildOfflineMenu);
}

void registerOfflineScenes(platform::Device& device) {
    registerLudoLocalScene(device);
    registerOfflineMenuScene(device);
}

}  // namespace app
