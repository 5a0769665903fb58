// Clickcontrol: the menu's click sound and the button that opens the board-theme window.
#pragma once

#include "platform/script.h"

class MainControl;

class Clickcontrol : public platform::Script {
    LUDO_SCRIPT(Clickcontrol)
public:
    static void describe(platform::ClassBuilder<Clickcontrol>& b);

    MainControl* mc = nullptr;
    platform::SceneObject* theme_window = nullptr;
    platform::SceneObject* script = nullptr;  // carries the exit dialog's keyback

    void awake() override;
    void PlayonClick();
    // Shows the theme window; the back key closes it instead of opening the exit dialog meanwhile.
    void Theme_window();
};
