// The windows over both tables and the results they end with: a dimmed layer that takes the touches
// meant for the table, a card with a title ribbon, and the results' rows (the place's medal, the
// player's picture on a white disc, the name), the same in the offline game and the match.
#pragma once

#include <string>

#include "platform/math.h"

namespace platform {
class Device;
class Image;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

// The layer `name` over the whole canvas, a card of `card` units at `at` and its title ribbon.
platform::SceneObject& windowFrame(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                                   platform::Vec3 at, platform::Vec2 card, const std::string& title);

// Results on a card: the trophy this far under the card's top, the first row, the rows' pitch.
inline constexpr float kResultTrophyY = 200, kResultFirstRowY = 400, kResultRowPitch = 160;
inline constexpr platform::Vec2 kResultRow{860, 140};

struct ResultRowNames {
    std::string row, highlight, medal, left, picture, name;
};
struct ResultRow {
    platform::SceneObject* row = nullptr;        // made hidden when `hidden`
    platform::SceneObject* highlight = nullptr;  // the local player's row: hidden
    platform::SceneObject* medal = nullptr;      // the medal of place `place`
    platform::SceneObject* left = nullptr;       // "Left", shown instead of the medal: hidden
    platform::Image* picture = nullptr;          // the player's picture (`pictureSide` across)
    platform::Text* name = nullptr;
};
ResultRow makeResultRow(platform::Device& d, const ResultRowNames& names, platform::SceneObject& parent, float y,
                        int place, const std::string& picture, float pictureSide);

}  // namespace app
