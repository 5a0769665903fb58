// Registration of every scene builder of the game with a device.
#include "app/scenes/scenes.h"

#include "app/art/art.h"

namespace app {

void registerScenes(platform::Device& device) {
    registerArt(device);
    registerOfflineScenes(device);
    registerOnlineScenes(device);
}

void registerTestOnlyScenes(platform::Device& device) {
    registerTestScenes(device);
    registerArtGalleryScene(device);
    registerExtrasScenes(device);
}

std::string firstScene() { return "Main_Menu_local"; }

}  // namespace app
