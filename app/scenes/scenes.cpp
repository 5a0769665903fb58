// Registration of every scene builder of the game with a device.
#include "app/scenes/scenes.h"

#include "app/art/art.h"

namespace app {

void registerScenes(platform::Device& device) {
    registerArt(device);
    registerOfflineScenes(device);
    registerMenuScenes(device);
    registerOnlineScenes(device);
    registerLoginSplashScene(device);
    registerExtrasScenes(device);  // last: its "Gpgs_scn" is the settings screen
}

void registerTestOnlyScenes(platform::Device& device) {
    registerTestScenes(device);
    registerArtGalleryScene(device);
}

std::string firstScene() { return "LoginSplash"; }

}  // namespace app
