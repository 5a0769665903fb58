// Whether the video driver SDL started can show the player a window at all.
#pragma once

#include <string_view>

namespace app {

// SDL falls back to a driver that draws into memory ("offscreen", or "dummy") when no display can
// be reached; the game would then run unseen until killed. Such a driver is refused unless the user
// named it in SDL_VIDEODRIVER (`requested`: that variable's value, a comma-separated list, or null).
bool refuseVideoDriver(std::string_view started, const char* requested);

}  // namespace app
