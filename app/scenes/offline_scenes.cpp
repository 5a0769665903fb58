// Placeholder until its owner fills it in.
#include "app/scenes/scenes.h"

namespace app {

void registerOfflineScenes(platform::Device&) {}

}  // namespace app
