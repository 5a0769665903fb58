// LocalManager: the button script that opens the offline menu.
#pragma once

#include "platform/script.h"

class LocalManager : public platform::Script {
    LUDO_SCRIPT(LocalManager)
public:
    static void describe(platform::ClassBuilder<LocalManager>& b) { b.op("LocalGame", &LocalManager::LocalGame); }
    void LocalGame();
};
