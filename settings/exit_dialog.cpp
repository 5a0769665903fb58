// The exit dialog on the back key, and the back key closing a panel.
#include "settings/exit_dialog.h"

#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/object.h"

// Polls the Escape key every frame in two independent scripts. keyback reacts to the press and
// opens its dialog, which the two button operations answer; Onliback reacts to the release and
// hides its panel.
void keyback::describe(platform::ClassBuilder<keyback>& b) {
    b.field("backPopup", &keyback::backPopup).op("okbutton", &keyback::okbutton).op("closeBtn", &keyback::closeBtn);
}

void keyback::update() {
    // Only the press counts, so a dialog hidden by closeBtn does not return while the key is held.
    if (backPopup && device().input().getKeyDown(platform::Key::Escape)) backPopup->setActive(true);
}

void keyback::okbutton() { device().services().quit(); }

void keyback::closeBtn() {
    if (backPopup) backPopup->setActive(false);
}

void Onliback::describe(platform::ClassBuilder<Onliback>& b) { b.field("sc", &Onliback::sc); }

void Onliback::update() {
    if (sc && device().input().getKeyUp(platform::Key::Escape)) sc->setActive(false);
}

LUDO_REGISTER_SCRIPT(keyback)
LUDO_REGISTER_SCRIPT(Onliback)
