// UpdatePlayerTimer: one seat's countdown ring; seat 0's ends the local player's turn at zero.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/script.h"
#include "platform/widgets.h"

class GameGUIController;

class UpdatePlayerTimer : public platform::Script {
    LUDO_SCRIPT(UpdatePlayerTimer)
public:
    static void describe(platform::ClassBuilder<UpdatePlayerTimer>& b);

    float playerTime = 20;
    platform::Image* timer = nullptr;
    bool timeSoundsStarted = false;
    std::vector<platform::AudioSource*> audioSources;
    platform::SceneObject* GUIController = nullptr;
    bool myTimer = false;
    bool paused = false;

    void start() override;
    void update() override;

    // Shows or hides the countdown; a hidden one is refilled, unfrozen and silent.
    void setShown(bool shown);
    void Pause();
    void Restart();

private:
    void stopWarning();
    bool expired_ = false;
};
