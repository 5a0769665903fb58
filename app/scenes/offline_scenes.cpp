// Registration of the offline scenes: the table and the offline menu.
#include "app/scenes/offline_scenes.h"

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/scenes.h"
#include "offline/back_key_scripts.h"
#include "offline/main_menu_script.h"
#include "offline/rotateme.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace app {
namespace {

void buildOfflineMenu(platform::Device& d) {
    kit::background(d);
    kit::audioHolder(d);
    platform::SceneObject& menuObject = kit::object(d, "MainMenuScript", nullptr, {0, 0, 0}, {0, 0});
    MainMenuScript& menu = menuObject.add<MainMenuScript>();
    kit::object(d, "Goingback", nullptr, {0, 0, 0}, {0, 0}).add<Goingback>();

    // The menu's own content, which returns when the settings panel closes.
    platform::SceneObject& panel = kit::object(d, "mainmenupopup", nullptr, {540, 960, 0}, {1080, 1920});
    kit::picture(d, "TitleGlow", &panel, {540, 470, 0}, {720, 720}, art::kGlow, palette::kGoldLight);
    kit::picture(d, "TitleStar", &panel, {540, 470, 0}, {560, 560}, art::kStar, platform::Color{1, 1, 1, 0.22f})
        .gameObject()
        .add<Rotateme>()
        .decorative = true;
    kit::label(d, "Title", &panel, {540, 430, 0}, {900, 200}, "LUDO", 190, palette::kGold).outlineColor =
        palette::kGoldDark;
    kit::label(d, "Subtitle", &panel, {540, 570, 0}, {900, 70}, "Pass and play", 52, palette::kTextLight);
    for (int c = 0; c < 4; ++c)
        kit::picture(d, std::string("MenuPawn") + art::kPlayerColours[c], &panel, {300 + c * 160.0f, 740, 0},
                     {110, 110}, art::pawn(art::kPlayerColours[c]));

    kit::label(d, "HowMany", &panel, {540, 930, 0}, {900, 70}, "How many players?", 48, palette::kTextLight, false);
    kit::textButton(d, "two_player", &panel, {540, 1080, 0}, {620, 160}, "green", "2 Players", menu, "two_player");
    kit::textButton(d, "three_player", &panel, {540, 1270, 0}, {620, 160}, "orange", "3 Players", menu, "three_player");
    kit::textButton(d, "four_player", &panel, {540, 1460, 0}, {620, 160}, "blue", "4 Players", menu, "four_player");
    kit::iconButton(d, "quit", &panel, {90, 80, 0}, 110, "red", "icon_back", menu, "quit");
    extras::addMenuSettingsPanel(d, 990, 80, &panel, nullptr);
    extras::addOfflineMenuAds(d);
}

}  // namespace

void registerOfflineMenuScene(platform::Device& device) {
    device.scenes().registerScene("Main_Menu_local", buildOfflineMenu);
}

void registerOfflineScenes(platform::Device& device) {
    registerLudoLocalScene(device);
    registerOfflineMenuScene(device);
}

}  // namespace app
