// MainMenuScript: the offline menu's player-count buttons and the process-wide player count.
#pragma once

#include "platform/script.h"

class MainMenuScript : public platform::Script {
    LUDO_SCRIPT(MainMenuScript)
public:
    static void describe(platform::ClassBuilder<MainMenuScript>& b);

    // 0 until the menu sets 2, 3 or 4; kept across scene loads (per device).
    static int& howManyPlayers();

    void two_player();
    void three_player();
    void four_player();
    void quit();

private:
    void startTable(int players);
};
