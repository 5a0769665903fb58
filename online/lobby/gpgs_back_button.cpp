// Back from "Gpgs_scn" to "MenuScene".
#include "online/lobby/gpgs_back_button.h"

#include "platform/device.h"
#include "platform/input.h"
#include "platform/scene.h"

// Returns from the settings scene to the menu by loading "MenuScene", either from the registered
// BackToMenu op or when update sees the Escape key released.
void GpgsBackButton::describe(platform::ClassBuilder<GpgsBackButton>& b) {
    b.op("BackToMenu", &GpgsBackButton::BackToMenu);
}

void GpgsBackButton::update() {
    if (device().input().getKeyUp(platform::Key::Escape)) BackToMenu();
}

void GpgsBackButton::BackToMenu() { device().scenes().loadScene("MenuScene"); }

LUDO_REGISTER_SCRIPT(GpgsBackButton)
