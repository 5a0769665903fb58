// StartScriptController: what the start screen shows first, and its keys.
#pragma once

#include "platform/script.h"

class StartScriptController : public platform::Script {
    LUDO_SCRIPT(StartScriptController)
public:
    static void describe(platform::ClassBuilder<StartScriptController>& b);

    void start() override;
    // Delete or right Alt deletes every preference; the back key quits.
    void update() override;
};
