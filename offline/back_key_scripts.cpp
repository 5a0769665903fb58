// The back-key scripts: panel show / hide and the way back to the main menu.
#include "offline/back_key_scripts.h"

#include "platform/device.h"
#include "platform/input.h"
#include "platform/scene.h"

void offline::BackKeyPanel::update() {
    if (sc && device().input().getKeyUp(platform::Key::Escape)) sc->setActive(show_);
}

void Goingback::update() {
    if (device().input().getKeyUp(platform::Key::Escape)) device().scenes().loadScene("MenuScene");
}

LUDO_REGISTER_SCRIPT(LocalBack)
LUDO_REGISTER_SCRIPT(GameBack)
LUDO_REGISTER_SCRIPT(Finalgo)
LUDO_REGISTER_SCRIPT(Goingback)
