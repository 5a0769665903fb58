// The extras' scenes and the online menu's share of the extras' panels.
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/scenes.h"
#include "platform/device.h"
#include "services/share_sheet/local_share_sheet.h"

namespace app {

namespace extras {

void installExtrasStandIns(platform::Device& d) { services::installLocalShareSheet(d); }

void addMenuSceneExtras(platform::Device& d) {
    addExitDialog(d);
    addShareButtons(d, nullptr, 1500, true);
    addMenuSettingsPanel(d, 990, 80, nullptr, nullptr);
}

}  // namespace extras

void registerExtrasScenes(platform::Device& device) { extras::registerSettingsScene(device); }

}  // namespace app
