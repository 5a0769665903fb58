// ControlManager: the animated settings panel of a menu screen, its popups and the settings scene.
#pragma once

#include "platform/script.h"

namespace platform {
class Animator;
}

class ControlManager : public platform::Script {
    LUDO_SCRIPT(ControlManager)
public:
    static void describe(platform::ClassBuilder<ControlManager>& b);

    platform::Animator* settings_bg = nullptr;
    platform::Animator* settings_element = nullptr;  // driven through its boolean "open"
    platform::SceneObject* mainmenupopup = nullptr;
    platform::SceneObject* settingspopup = nullptr;
    platform::SceneObject* settingbg = nullptr;
    platform::SceneObject* soundbg = nullptr;
    platform::SceneObject* musicbg = nullptr;
    platform::SceneObject* leaderbg = nullptr;
    platform::SceneObject* howbg = nullptr;

    void Settings_Open();
    // Starts the closing animation; the inner panels go after 0.4 s, the main panel returns after 0.9 s.
    void Settings_Close();
    void Backtomain1();
    void Backtomain();
    // Bound with a panel fixed in the scene.
    void OpenPopup(platform::SceneObject* panel);
    void CloseButton(platform::SceneObject* panel);
    void GPGsGo();  // loads the settings scene "Gpgs_scn"
};
