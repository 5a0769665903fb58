// PlayAgainStarter: in the menu, starts the quick game a player asked for with the finish window's
// "Play again" (same type, mode and stake), once the menu's screens have registered themselves.
#pragma once

#include "platform/script.h"

class PlayAgainStarter : public platform::Script {
    LUDO_SCRIPT(PlayAgainStarter)
public:
    static void describe(platform::ClassBuilder<PlayAgainStarter>&) {}
    void update() override;

private:
    bool checked_ = false;
};
