// Registration of every scene builder of the game with a device.
#include "app/scenes/scenes.h"

#include "app/art/art.h"

namespace app {

void registerScenes(platform::Device& device) {
    registerArt(device);
    registerTestScenes(device);
    registerOfflineScenes(device);
    registerOnlineScenes(device);
    registerArtGalleryScene(device);
    registerExtrasScenes(device);
}

std::string firstScene() { return "Main_Menu_local"; }

}  // namespace app
