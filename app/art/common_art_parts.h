// The groups of generators behind registerCommonArt, one file each, and shared drawing helpers.
#pragma once

#include "platform/paint.h"

namespace platform {
class PictureBank;
class Audio;
}  // namespace platform

namespace app::detail {

void registerUiArt(platform::PictureBank& bank);      // buttons, panels, overlays, toggles, rings
void registerPieceArt(platform::PictureBank& bank);   // pawns, move ring, stars, triangle, arrows, trophy, crown
void registerDiceArt(platform::PictureBank& bank);    // faces and rolling frames
void registerIconArt(platform::PictureBank& bank);    // interface icons
void registerAvatarArt(platform::PictureBank& bank);  // generic avatars
void registerSoundArt(platform::Audio& audio);        // the synthesised sound clips

// A soft shadow most pictures sit on.
inline void softShadow(platform::paint::Canvas& c, float dy = 4, float blur = 8, float alpha = 0.35f) {
    c.dropShadow(0, dy, blur, {0, 0, 0, alpha});
}

}  // namespace app::detail
