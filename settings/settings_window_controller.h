// SettingsWindowController: the online menu's settings window, four toggles with their own keys
// (a family of its own, never synchronised with the menu panel's "Mute", "Silent", "Vibrate").
#pragma once

#include "platform/script.h"

class SettingsWindowController : public platform::Script {
    LUDO_SCRIPT(SettingsWindowController)
public:
    static void describe(platform::ClassBuilder<SettingsWindowController>& b);

    // The objects that carry the toggles.
    platform::SceneObject* Sounds = nullptr;
    platform::SceneObject* Vibrations = nullptr;
    platform::SceneObject* FriendsRequests = nullptr;
    platform::SceneObject* PrivateRoomRequests = nullptr;

    // Turns off each toggle whose key reads 1, then attaches the handlers (so this never writes a key).
    void start() override;
};
