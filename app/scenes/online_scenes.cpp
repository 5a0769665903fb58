// Registration of the online match scene.
#include "app/scenes/scenes.h"

namespace app {

void registerGameScene(platform::Device& device);

void registerOnlineScenes(platform::Device& device) { registerGameScene(device); }

}  // namespace app
