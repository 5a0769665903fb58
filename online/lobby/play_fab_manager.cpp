// PlayFabManager's class description.
#include "online/lobby/play_fab_manager.h"

void PlayFabManager::describe(platform::ClassBuilder<PlayFabManager>& b) { describeSignIn(b); }

LUDO_REGISTER_SCRIPT(PlayFabManager)
