// SettingsWindowController: toggles set from their keys at start; each change stores 0 (on) or 1 (off).
#include "settings/settings_window_controller.h"

#include <string>

#include "online/lobby/static_strings.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

// Ties four toggles to stored integers in two passes over one table: the first switches off the
// toggles whose key holds 1, the second attaches handlers that write later changes back. The
// stored value runs opposite to the toggle, 0 for on and 1 for off. The Sounds entry also sets the
// audio volume, but only on a change, not at start.
void SettingsWindowController::describe(platform::ClassBuilder<SettingsWindowController>& b) {
    b.field("Sounds", &SettingsWindowController::Sounds)
        .field("Vibrations", &SettingsWindowController::Vibrations)
        .field("FriendsRequests", &SettingsWindowController::FriendsRequests)
        .field("PrivateRoomRequests", &SettingsWindowController::PrivateRoomRequests);
}

void SettingsWindowController::start() {
    platform::Prefs& prefs = device().prefs();
    struct Entry {
        platform::SceneObject* object;
        std::string key;
        bool sounds;
    };
    const Entry entries[] = {{Sounds, StaticStrings::SoundsKey(), true},
                             {Vibrations, StaticStrings::VibrationsKey(), false},
                             {FriendsRequests, StaticStrings::FriendsRequestesKey(), false},
                             {PrivateRoomRequests, StaticStrings::PrivateRoomKey(), false}};
    for (const Entry& e : entries) {
        platform::Toggle* t = e.object ? e.object->get<platform::Toggle>() : nullptr;
        // An absent key counts as 0, which leaves the toggle in the state the scene gave it.
        if (t && prefs.getInt(e.key, 0) == 1) t->setIsOn(false);
        // Read for completeness: nothing acts on the notifications switch.
        if (e.sounds) (void)prefs.getInt(StaticStrings::NotificationsKey(), 0);
    }
    for (const Entry& e : entries) {
        platform::Toggle* t = e.object ? e.object->get<platform::Toggle>() : nullptr;
        if (!t) continue;
        // Handlers attached earlier are dropped, so a change runs only the one added below.
        t->onValueChanged.removeAll();
        // key and sounds are captured by value because the table is local to start and gone when a
        // toggle changes.
        t->onValueChanged.add([this, key = e.key, sounds = e.sounds](bool on) {
            device().prefs().setInt(key, on ? 0 : 1);
            if (sounds) device().audio().setVolume(on ? 1.0f : 0.0f);
        });
    }
}

LUDO_REGISTER_SCRIPT(SettingsWindowController)
