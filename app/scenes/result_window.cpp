// The window frame and the results' rows of both tables.
#include "app/scenes/result_window.h"

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace app {

using platform::Color;
using platform::SceneObject;

// The dimmed layer is always centred on the canvas, while `at` moves only the card and its title.
// Card, ribbon and title are all direct children of the returned layer, so switching that one
// object hides the whole window.
SceneObject& windowFrame(platform::Device& d, const std::string& name, SceneObject* parent, platform::Vec3 at,
                         platform::Vec2 card, const std::string& title) {
    const platform::Vec3 mid{platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0};
    platform::Image& dim =
        kit::picture(d, name, parent, mid, {platform::kCanvasWidth, platform::kCanvasHeight}, art::kOverlayDim);
    dim.raycastTarget = true;
    SceneObject& o = dim.gameObject();
    kit::picture(d, name + "Card", &o, at, card, art::kPanel);
    // `at` is the card's centre: with at.y 960 and a card 1000 high the top is 460, and the
    // ribbon, 110 high, spans 415 to 525 across that edge.
    const float top = at.y - card.y / 2;
    kit::picture(d, name + "TitleBar", &o, {at.x, top + 10, 0}, {card.x * 0.62f, 110}, art::kTitleBar);
    kit::label(d, name + "Title", &o, {at.x, top + 8, 0}, {card.x * 0.58f, 80}, title, 52, palette::kTextLight)
        .outlineColor = Color::rgb(0x000000, 0.3f);
    return o;
}

ResultRow makeResultRow(platform::Device& d, const ResultRowNames& names, SceneObject& parent, float y, int place,
                        const std::string& picture, float pictureSide) {
    ResultRow r;
    // Columns are offsets from the middle of the row, which spans 110 to 970: medal at 180,
    // picture at 315, name box from 395 to 695.
    const float x = 540;
    r.row = &kit::picture(d, names.row, &parent, {x, y, 0}, kResultRow, art::kRoundedWhite, Color::rgb(0xefe9f7))
                 .gameObject();
    r.highlight =
        &kit::picture(d, names.highlight, r.row, {x, y, 0}, kResultRow, art::kRoundedWhite, palette::kGoldLight)
             .gameObject();
    r.highlight->setActive(false);
    // The picture is chosen by name from the place, so place 1 uses "place_1"; a picture must
    // exist for each place passed in.
    r.medal = &kit::picture(d, names.medal, r.row, {x - 360, y, 0}, {104, 104}, "place_" + std::to_string(place))
                   .gameObject();
    // Shares the medal's spot, so a caller that shows it has to hide the medal.
    r.left =
        &kit::label(d, names.left, r.row, {x - 360, y, 0}, {130, 60}, "Left", 40, palette::kTextMuted).gameObject();
    r.left->setActive(false);
    kit::picture(d, names.picture + "Disc", r.row, {x - 225, y, 0}, {124, 124}, art::kCircle);
    // The disc behind is 124 across; a pictureSide above that would cover its rim.
    r.picture = &kit::picture(d, names.picture, r.row, {x - 225, y, 0}, {pictureSide, pictureSide}, picture);
    // Starts empty; the caller writes the player's name through the returned row.
    r.name = &kit::label(d, names.name, r.row, {x + 5, y, 0}, {300, 64}, "", 44, palette::kText);
    r.name->align = platform::TextAlign::Left;
    r.name->oneLine = true;
    return r;
}

}  // namespace app
