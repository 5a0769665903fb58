// The extras' scenes and the online menu's share of the extras' panels.
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/scenes.h"
#include "platform/device.h"

namespace app {

namespace extras {

void addMenuSceneExtras(platform::Device& d) {
    addExitDialog(d);
    addMenuSettingsPanel(d, 990, 80, nullptr, nullptr);
}

}  // namespace extras

void registerExtrasScenes(platform::Device& device) { extras::registerSettingsScene(device); }

}  // namespace app
