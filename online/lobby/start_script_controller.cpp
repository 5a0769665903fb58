// StartScriptController: the start grants on the login buttons, splash or login panel, and keys.
#include "online/lobby/start_script_controller.h"

#include <string>

#include "online/lobby/start_screen.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

// Sets up the start screen in start() and polls the keys in update(). With a network and an active
// login button, the coin grants go onto the two buttons and a stored preference picks the splash
// or the login panel. update() can wipe those same preferences, which changes what a later start()
// picks.
void StartScriptController::describe(platform::ClassBuilder<StartScriptController>&) {}

void StartScriptController::start() {
    platform::Device& d = device();
    // Without a network this method leaves the scene as it found it.
    if (d.services().internetReachability() == platform::Reachability::NotReachable) return;
    platform::SceneObject* social = lobby::startObject(d, "facebookLoginButton");
    if (social && social->activeSelf()) {
        if (auto* t = lobby::startWidget<platform::Text>(d, "facebookLoginButtonCoins"))
            t->text = std::to_string(StaticStrings::initCoinsCountFacebook());
        if (auto* t = lobby::startWidget<platform::Text>(d, "guestLoginButtonCoins"))
            t->text = std::to_string(StaticStrings::initCoinsCountGuest());
        // The presence of the key decides, whatever its value. The two canvases get opposite
        // states, so a stale one is hidden too.
        const bool signedInBefore = d.prefs().hasKey("LoggedType");
        lobby::setShown(d, "splashCanvas", signedInBefore);
        lobby::setShown(d, "loginCanvas", !signedInBefore);
    } else {
        lobby::setShown(d, "loading", true);
    }
}

void StartScriptController::update() {
    platform::Device& d = device();
    const platform::Input& input = d.input();
    if (input.getKeyDown(platform::Key::Delete) || input.getKeyDown(platform::Key::RightAlt)) d.prefs().deleteAll();
    if (input.getKeyDown(platform::Key::Escape)) d.services().quit();
}

LUDO_REGISTER_SCRIPT(StartScriptController)
