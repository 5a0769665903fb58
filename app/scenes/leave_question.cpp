// The "Leave the game?" card shared by the offline table and the match screen.
#include "app/scenes/leave_question.h"

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app::kit {

// Builds the question as one tree under the dimmed layer, so switching that single object shows or
// hides all of it. The layer is returned as `panel` for the caller to switch, and the cost text as
// `line` so that it can be changed later. Each button runs the named operation on the target given
// for it; both targets are dereferenced here and must not be null.
LeaveQuestionParts leaveQuestion(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                                 const std::string& heading, const std::string& line, const LeaveQuestionButton& leave,
                                 const LeaveQuestionButton& stay) {
    const platform::Vec3 mid{platform::kCanvasWidth / 2, platform::kCanvasHeight / 2, 0};
    constexpr platform::Vec2 kButton{340, 144};
    platform::Image& dim =
        picture(d, name, parent, mid, {platform::kCanvasWidth, platform::kCanvasHeight}, art::kOverlayDim);
    dim.raycastTarget = true;  // the table below takes no touches while the question is up
    platform::SceneObject& o = dim.gameObject();
    picture(d, name + "Card", &o, mid, {860, 720}, art::kPanel);
    label(d, name + "Heading", &o, {mid.x, mid.y - 30, 0}, {760, 90}, heading, 68, palette::kText);
    picture(d, name + "PictureDisc", &o, {mid.x, mid.y - 200, 0}, {200, 200}, art::kCircle, palette::kButtonPurple);
    picture(d, name + "Picture", &o, {mid.x, mid.y - 200, 0}, {120, 120}, "icon_home");
    LeaveQuestionParts parts;
    parts.panel = &o;
    parts.line = &label(d, name + "Line", &o, {mid.x, mid.y + 60, 0}, {760, 60}, line, 40, palette::kTextMuted, false);
    // The 340-wide buttons stand 200 either side of the middle, which leaves a gap of 60 between
    // them.
    textButton(d, leave.name, &o, {mid.x - 200, mid.y + 210, 0}, kButton, "red", "Leave", *leave.target, leave.op);
    textButton(d, stay.name, &o, {mid.x + 200, mid.y + 210, 0}, kButton, "green", "Stay", *stay.target, stay.op);
    o.setActive(false);
    return parts;
}

}  // namespace app::kit
