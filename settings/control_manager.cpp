// ControlManager: opening and closing the settings panel in steps, popups, the settings scene.
#include "settings/control_manager.h"

#include "platform/animation.h"
#include "platform/device.h"
#include "platform/scene.h"

// Switches the settings panel's objects on and off around the "open" boolean of one animator.
// Opening activates the objects at once, while closing clears the boolean and leaves the hiding to
// two delayed operations. invoke() names those operations by the strings registered here, so a
// renamed operation must be renamed in Settings_Close too. Object fields left null are skipped.
void ControlManager::describe(platform::ClassBuilder<ControlManager>& b) {
    b.field("settings_bg", &ControlManager::settings_bg)
        .field("settings_element", &ControlManager::settings_element)
        .field("mainmenupopup", &ControlManager::mainmenupopup)
        .field("settingspopup", &ControlManager::settingspopup)
        .field("settingbg", &ControlManager::settingbg)
        .field("soundbg", &ControlManager::soundbg)
        .field("musicbg", &ControlManager::musicbg)
        .field("leaderbg", &ControlManager::leaderbg)
        .field("howbg", &ControlManager::howbg)
        .op("Settings_Open", &ControlManager::Settings_Open)
        .op("Settings_Close", &ControlManager::Settings_Close)
        .op("Backtomain1", &ControlManager::Backtomain1)
        .op("Backtomain", &ControlManager::Backtomain)
        .op("GPGsGo", &ControlManager::GPGsGo);
}

namespace {
void show(platform::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void ControlManager::Settings_Open() {
    for (platform::SceneObject* o : {settingbg, soundbg, musicbg, leaderbg, howbg}) show(o, true);
    if (settings_element) settings_element->setBool("open", true);
}

void ControlManager::Settings_Close() {
    if (settings_element) settings_element->setBool("open", false);
    // Both delays count from this call, so the order of the two lines does not matter: the inner
    // objects go first, and settingbg stays 0.5 s longer (0.9 - 0.4).
    invoke("Backtomain", 0.9f);
    invoke("Backtomain1", 0.4f);
}

void ControlManager::Backtomain1() {
    // settingbg is left out on purpose of timing: Backtomain hides it in the later step.
    for (platform::SceneObject* o : {soundbg, musicbg, leaderbg, howbg}) show(o, false);
}

void ControlManager::Backtomain() {
    show(mainmenupopup, true);
    show(settingbg, false);
}

void ControlManager::OpenPopup(platform::SceneObject* panel) { show(panel, true); }
void ControlManager::CloseButton(platform::SceneObject* panel) { show(panel, false); }

void ControlManager::GPGsGo() { device().scenes().loadScene("Gpgs_scn"); }

LUDO_REGISTER_SCRIPT(ControlManager)
