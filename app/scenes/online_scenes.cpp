// Placeholder until its owner fills it in.
#include "app/scenes/scenes.h"

namespace app {

void registerOnlineScenes(platform::Device&) {}

}  // namespace app
