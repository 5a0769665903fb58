// The builders of the offline scenes, one file each.
#pragma once

namespace platform {
class Device;
}

namespace app {

void registerLudoLocalScene(platform::Device& device);    // "Ludo_local"
void registerOfflineMenuScene(platform::Device& device);  // "Main_Menu_local"

}  // namespace app
