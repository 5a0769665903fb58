// The short "how to play" a player sees the first time each game is opened, and the rules screen
// that explains the three online modes.
#pragma once

#include <string>

#include "platform/script.h"

namespace platform {
class Device;
class SceneObject;
}  // namespace platform

// Shows and hides one help panel. A first-time panel stores `seenKey` when it is closed (by "Got it",
// "Skip" or the cross) and never opens by itself again.
class HelpWindow : public platform::Script {
    LUDO_SCRIPT(HelpWindow)
public:
    static void describe(platform::ClassBuilder<HelpWindow>& b);
    void start() override;

    // Whether first-time panels open by themselves on this device: on in the window and the browser;
    // off in headless runs and tests, whose scenes go straight into play (a scenario may turn it on).
    static bool& firstTimeHelp();

    platform::SceneObject* panel = nullptr;
    std::string seenKey;       // preference, 1 once the player has seen this panel; "" for the rules screen
    bool openAtStart = false;  // the panel opens by itself when its scene starts (if not yet seen)

    void Open();
    // Opens the panel unless it has been seen or first-time help is off.
    void OpenOnce();
    void Close();
};

namespace app {

// The first-time help of the offline table ("HowToPlayOffline", opening when its scene starts) or
// of the online match ("HowToPlayOnline", opened by OpenOnce from the buttons that lead to a match).
// Their keys are "HowToPlaySeenOffline" and "HowToPlaySeenOnline".
HelpWindow& addHowToPlay(platform::Device& d, bool online);

// The rules screen ("RulesWindow"): what each of Classic, Quick and Master changes; opened by Open.
HelpWindow& addRulesWindow(platform::Device& d);

// Turns first-time help on or off for the devices a session makes (the window and the browser: on).
void setFirstTimeHelp(platform::Device& d, bool on);

}  // namespace app
