// Whether the video driver SDL started can show the player a window at all.
#pragma once

#include <string_view>

namespace app {

// SDL falls back to a driver that draws into memory ("offscreen", or "dummy") when no display can
// be reached; the game would then run unseen until killed. Such a driver is refused unless the user
// named it in SDL_VIDEODRIVER (`requested`: that variable's value, a comma-separated list, or null).
bool refuseVideoDriver(std::string_view started, const char* requested);

// Whether to draw with SDL's own software renderer instead of OpenGL: on a desktop without a GPU
// render node (a virtual display, a server) OpenGL could only be a software rasterizer, which costs
// a thread per core, its compiler's 60 MB and more time per frame for the game's flat 2D pictures.
// A renderer the user names in SDL_RENDER_DRIVER (`requested`) always wins.
bool preferSoftwareRenderer(const char* requested);

}  // namespace app
