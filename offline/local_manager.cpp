// LocalManager: loads the offline menu.
#include "offline/local_manager.h"

#include "platform/device.h"
#include "platform/scene.h"

void LocalManager::LocalGame() { device().scenes().loadScene("Main_Menu_local"); }

LUDO_REGISTER_SCRIPT(LocalManager)
