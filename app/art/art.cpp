// Registers every picture and sound generator of the game.
#include "app/art/art.h"

namespace app {

void registerArt(platform::Device& device) {
    registerCommonArt(device);
    registerBoardArt(device);
    registerOnlineArt(device);
    registerExtrasArt(device);
}

}  // namespace app
