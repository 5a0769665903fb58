// PlayAgainButton: the finish window's "Play again": back to the menu, which matchmakes a new quick
// game at the same stake; a private room has no such button (its players meet by code).
#pragma once

#include "platform/script.h"

class GameGUIController;

class PlayAgainButton : public platform::Script {
    LUDO_SCRIPT(PlayAgainButton)
public:
    static void describe(platform::ClassBuilder<PlayAgainButton>& b);
    GameGUIController* gui = nullptr;
    platform::SceneObject* menuButton = nullptr;  // centred in its place when this button hides
    void start() override;
    void PlayAgain();
};
