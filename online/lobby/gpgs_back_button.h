// GpgsBackButton: the way back from the settings scene "Gpgs_scn" to the menu (its button and the back key).
#pragma once

#include "platform/script.h"

class GpgsBackButton : public platform::Script {
    LUDO_SCRIPT(GpgsBackButton)
public:
    static void describe(platform::ClassBuilder<GpgsBackButton>& b);
    void update() override;
    void BackToMenu();
};
