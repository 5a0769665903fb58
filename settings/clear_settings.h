// ClearSettings: the button that deletes every key of the preference store.
#pragma once

#include "platform/script.h"

class ClearSettings : public platform::Script {
    LUDO_SCRIPT(ClearSettings)
public:
    static void describe(platform::ClassBuilder<ClearSettings>& b);
    // Every Part's keys go (settings, themes, consent, sign-in); each reads its default next time.
    void clear();
};
