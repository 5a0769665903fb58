// keyback and Onliback: the back key's exit-confirmation dialog, and a panel the back key closes.
#pragma once

#include "platform/script.h"

class keyback : public platform::Script {
    LUDO_SCRIPT(keyback)
public:
    static void describe(platform::ClassBuilder<keyback>& b);

    platform::SceneObject* backPopup = nullptr;

    // Shows the dialog when the back key goes down.
    void update() override;
    void okbutton();  // quits the app
    void closeBtn();  // hides the dialog
};

class Onliback : public platform::Script {
    LUDO_SCRIPT(Onliback)
public:
    static void describe(platform::ClassBuilder<Onliback>& b);

    platform::SceneObject* sc = nullptr;

    // Hides `sc` when the back key comes up.
    void update() override;
};
