// Registers the game's shared pictures and sounds: interface, board pieces, dice, icons, avatars.
#include "app/art/art.h"
#include "app/art/common_art_parts.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"

namespace app {

void registerCommonArt(platform::Device& device) {
    platform::PictureBank& bank = device.pictures();
    detail::registerUiArt(bank);
    detail::registerPieceArt(bank);
    detail::registerDiceArt(bank);
    detail::registerIconArt(bank);
    detail::registerAvatarArt(bank);
    detail::registerSoundArt(device.audio());
}

}  // namespace app
