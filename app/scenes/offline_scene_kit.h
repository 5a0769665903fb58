// Small helpers for building the offline scenes: objects with pictures, labels and buttons.
#pragma once

#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace platform {
class Device;
class Script;
}  // namespace platform

namespace app::kit {

// The offline table's own pictures, drawn by app/art/board_art.cpp.
inline constexpr const char* kBoardPicture = "board_offline";
inline constexpr const char* kDieSlotPicture = "offline_die_slot";  // white: tint it

// A new object of the current scene centred at the canvas position `at`.
platform::SceneObject& object(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                              platform::Vec2 size);
// The same with an image of a picture of the bank ("" for a plain rectangle of `tint`).
platform::Image& picture(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                         platform::Vec2 size, std::string_view pictureName,
                         platform::Color tint = platform::Color::white());
platform::Text& label(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                      platform::Vec2 size, std::string text, float fontSize, platform::Color color, bool bold = true);
// A coloured, labelled button that runs `op` of `target`; the object is named after the operation.
platform::Button& textButton(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                             platform::Vec2 size, std::string_view colour, std::string text, platform::Script& target,
                             std::string_view op);
// A round icon button.
platform::Button& iconButton(platform::Device& d, std::string name, platform::SceneObject* parent, platform::Vec3 at,
                             float diameter, std::string_view colour, std::string_view icon, platform::Script& target,
                             std::string_view op);
// The full-screen menu background.
void background(platform::Device& d);
// The audio holder every offline scene carries (the first one survives, later copies remove themselves).
void audioHolder(platform::Device& d);

}  // namespace app::kit
