// PlayAgainButton: the finish window's "Play again": back to the menu, which matchmakes a new quick
// game at the same stake; a private room has no such button (its players meet by code), nor has a
// replay. It lays out the window's row of buttons when the window opens.
#pragma once

#include "platform/script.h"

class GameGUIController;

class PlayAgainButton : public platform::Script {
    LUDO_SCRIPT(PlayAgainButton)
public:
    static void describe(platform::ClassBuilder<PlayAgainButton>& b);
    GameGUIController* gui = nullptr;
    // The other buttons of the window's row, which close up when a button of the row is not offered
    // (no "Play again" for a private room or a replay, no "Watch again" where no replay was kept).
    platform::SceneObject* watchButton = nullptr;
    platform::SceneObject* menuButton = nullptr;
    void start() override;
    void PlayAgain();
};
