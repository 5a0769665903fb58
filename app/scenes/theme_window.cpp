// The board-theme window of the menus and the theme appliers of the two boards.
#include <string>

#include "app/art/art.h"
#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "online/match/game_gui_controller.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "settings/change_theme.h"
#include "settings/theme_applier.h"

namespace app::extras {
namespace {

using platform::SceneObject;
using platform::Vec3;

// One card: the board's preview, the theme's name and its state (lock or tick, the apply button, the
// video badge and the unlock line).
settings::ThemeCard themeCard(platform::Device& d, ChangeTheme& window, SceneObject& parent, int theme, float y) {
    // Indexed by theme, so `theme` must be 0 to 2; the pictures below take the same number.
    static const char* const kNames[] = {"Classic", "Lagoon", "Timber"};
    // Prefix for the names of the card's parts: theme 0 gives "DefaultPreview", theme 2 gives
    // "Theme2Preview". This keeps the three cards' objects distinct in one scene.
    const std::string tag = theme == 0 ? "Default" : "Theme" + std::to_string(theme);
    settings::ThemeCard c;
    platform::Image& plate = kit::picture(d, tag + "Card", &parent, {540, y, 0}, {900, 400}, art::kCard);
    plate.raycastTarget = true;
    c.tint = &plate;
    // Theme 0 has no lock: its card gets no card button, unlock line or video badge, and those
    // fields keep the values ThemeCard starts with. Code that uses a card has to allow for that.
    if (theme != 0) {
        // The whole card is the button that starts the video while the theme is locked.
        auto& b = plate.gameObject().add<platform::Button>();
        // The listener name selects the window's operation, so it must match one that ChangeTheme
        // exposes.
        b.addListener(window, theme == 1 ? "Theme1" : "Theme2");
        b.dimWhenUntouchable = false;
        c.button = &b;
        // Replaces the "Theme1Card" or "Theme2Card" name given above, so the object is found under
        // the same name as its operation.
        plate.gameObject().setName(theme == 1 ? "Theme1" : "Theme2");
    }
    // Children are placed in canvas coordinates, not as offsets from the plate: the preview passes
    // the same y as the card itself. Moving a card means changing `y`, which every part is derived
    // from.
    kit::picture(d, tag + "Preview", &plate.gameObject(), {300, y, 0}, {360, 360},
                 themedPicture("board_offline", theme));
    // Takes player colours 0 and 2 and draws them at x 250 and 350, over the lower part of the
    // preview.
    for (int k = 0; k < 2; ++k)
        kit::picture(d, tag + "PreviewPawn" + std::to_string(k), &plate.gameObject(), {250.0f + k * 100, y + 110, 0},
                     {80, 80}, themedPicture(art::pawn(art::kPlayerColours[k * 2]), theme));
    kit::label(d, tag + "Name", &plate.gameObject(), {740, y - 140, 0}, {360, 70}, kNames[theme], 52, palette::kText);
    platform::Image& mark = kit::picture(d, tag + "Mark", &plate.gameObject(), {740, y - 40, 0}, {120, 120},
                                         theme == 0 ? "icon_check" : "icon_lock", palette::kButtonPurple);
    c.mark = &mark;
    // Taken now, while the mark still has its starting picture, so the card keeps a reference to
    // it even if the image is given another one later.
    c.markPicture = mark.picture;
    // Object name and operation are the same text, such as "Apply_theme1". The lower-case t
    // differs from the card's "Theme1", so the two must not be built from one tag.
    c.applyButton = &kit::textButton(d, theme == 0 ? "Apply_Default" : "Apply_theme" + std::to_string(theme),
                                     &plate.gameObject(), {740, y + 128, 0}, {300, 136}, "green", "Apply", window,
                                     theme == 0 ? "Apply_Default" : "Apply_theme" + std::to_string(theme))
                         .gameObject();
    if (theme != 0) {
        c.label = &kit::label(d, tag + "Label", &plate.gameObject(), {740, y + 28, 0}, {360, 56}, "Watch a video", 36,
                              palette::kTextMuted, false);
        // Centred on the same point as the apply button and equally wide, so the two cover each
        // other: the window has to show one at a time.
        SceneObject& badge = kit::picture(d, tag + "VideoBadge", &plate.gameObject(), {740, y + 128, 0}, {300, 110},
                                          art::kRoundedWhite, palette::kButtonOrange)
                                 .gameObject();
        kit::picture(d, tag + "VideoBadgeIcon", &badge, {660, y + 128, 0}, {80, 80}, "icon_video");
        kit::label(d, tag + "VideoBadgeText", &badge, {770, y + 128, 0}, {160, 60}, "Free", 44, palette::kTextLight);
        c.videoBadge = &badge;
    }
    return c;
}

// Makes an object with no size or picture that only carries the script. The backgrounds are pushed
// in theme order, so an entry's index is its theme number; the callers fill their own picture
// lists in the same order.
template <class Applier>
Applier& applier(platform::Device& d, const char* name) {
    SceneObject& o = kit::object(d, name, nullptr, {0, 0, 0}, {0, 0});
    auto& a = o.add<Applier>();
    for (int t = 0; t < 3; ++t) a.back_ground.push_back(d.pictures().get(themedPicture(art::kBackground, t)));
    return a;
}

// Also finds hidden objects, since a board part may be inactive while the scene is being built.
// Gives null both when no object has the name and when the object has no image.
platform::Image* imageOf(platform::Device& d, const std::string& name) {
    SceneObject* o = d.scenes().findIncludingInactive(name);
    return o ? o->get<platform::Image>() : nullptr;
}

}  // namespace

// Builds the window hidden. The ChangeTheme script is added before the panel and cards because
// their buttons take it as their target.
SceneObject& addThemeWindow(platform::Device& d, SceneObject* keybackHolder) {
    SceneObject& root = kit::object(d, "ThemeWindow", nullptr, {540, 960, 0}, {1080, 1920});
    auto& window = root.add<ChangeTheme>();
    // Short enough to stay clear of the banner strip at the bottom of the menu.
    panels::Window w = panels::window(d, "ThemeWindowPanel", "Board themes", 1460, window, "Closing_btn", &root);
    window.tick = d.pictures().get("icon_check");
    window.scripts = keybackHolder;
    // Cards are 400 high and their centres 440 apart, which leaves 40 between them; the first
    // centre, at 230, leaves 30 above the first card.
    window.cardDefault = themeCard(d, window, *w.card, 0, w.contentTop + 230);
    window.card1 = themeCard(d, window, *w.card, 1, w.contentTop + 670);
    window.card2 = themeCard(d, window, *w.card, 2, w.contentTop + 1110);
    // These point at the plates' own objects, reached through `tint`, so they can only be set once
    // the cards exist.
    window.default_theme = &window.cardDefault.tint->gameObject();
    window.theme1 = &window.card1.tint->gameObject();
    window.theme2 = &window.card2.tint->gameObject();
    root.setActive(false);
    return root;
}

// Looks its targets up by name at the time of the call, so the background, board and pawns must
// already be in the scene. Pawns that are not found are left out of the lists.
void addOfflineThemeApplier(platform::Device& d) {
    auto& a = applier<Local_themecontroller>(d, "Local_themecontroller");
    for (int t = 0; t < 3; ++t) {
        a.ludo_board.push_back(d.pictures().get(themedPicture("board_offline", t)));
        a.red.push_back(d.pictures().get(themedPicture(art::pawn("red"), t)));
        a.green.push_back(d.pictures().get(themedPicture(art::pawn("green"), t)));
        a.blue.push_back(d.pictures().get(themedPicture(art::pawn("blue"), t)));
        a.yellow.push_back(d.pictures().get(themedPicture(art::pawn("yellow"), t)));
    }
    a.backgroung_change.push_back(imageOf(d, "Background"));
    a.board_change.push_back(imageOf(d, "Board"));
    static const char* const kRoman[] = {"I", "II", "III", "IV"};
    struct Colour {
        const char* lower;
        // A pointer to a member list lets one loop fill all four colours. The names it tries run
        // from "redPlayerIBody" to "yellowPlayerIVBody", so renaming a pawn's body in the scene
        // takes it out of theming without an error.
        std::vector<platform::Image*> settings::ThemeApplier::*list;
    };
    for (const Colour c :
         {Colour{"red", &settings::ThemeApplier::red_change}, Colour{"green", &settings::ThemeApplier::green_change},
          Colour{"blue", &settings::ThemeApplier::blue_change},
          Colour{"yellow", &settings::ThemeApplier::yellow_change}})
        for (const char* n : kRoman)
            if (platform::Image* img = imageOf(d, std::string(c.lower) + "Player" + n + "Body"))
                (a.*c.list).push_back(img);
}

// Copies the image pointers out of the match controller once, so the controller's pawn lists must
// be filled before this call; images added to them later are not themed.
void addOnlineThemeApplier(platform::Device& d) {
    auto& a = applier<ApplyTheme>(d, "ApplyTheme");
    // The match tints white tokens in the seats' colours: every colour takes the theme's white token.
    for (int t = 0; t < 3; ++t) {
        a.ludo_board.push_back(d.pictures().get(themedPicture(art::kOnlineBoard, t)));
        platform::PictureRef token = d.pictures().get(themedPicture(art::kPawnWhite, t));
        for (auto* list : {&a.red, &a.green, &a.blue, &a.yellow}) list->push_back(token);
    }
    a.backgroung_change.push_back(imageOf(d, "Background"));
    a.board_change.push_back(imageOf(d, "ludoBoard"));
    auto* gui = d.scenes().findObjectOfType<GameGUIController>(true);
    // Without a match controller the background and board are still themed; only the pawn lists
    // stay empty.
    if (!gui) return;
    // The order here is the seat order: seat 0 feeds the red list, seat 3 the yellow one. All four
    // hold the same token pictures, so the seat's tint alone makes the colour.
    std::vector<platform::Image*>* lists[] = {&a.red_change, &a.green_change, &a.blue_change, &a.yellow_change};
    // Each seat gathers its images from both controller lists. The size check lets either list
    // hold fewer than four seats.
    for (int seat = 0; seat < 4; ++seat)
        for (auto* seatImages : {&gui->playersPawnsColors, &gui->playersPawnsMultiple})
            if (seat < static_cast<int>(seatImages->size()))
                for (platform::Image* img : (*seatImages)[seat]) lists[seat]->push_back(img);
}

}  // namespace app::extras
