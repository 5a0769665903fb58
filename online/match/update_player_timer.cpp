// UpdatePlayerTimer: the countdown, its warning sound and the time-out of the local turn.
#include "online/match/update_player_timer.h"

#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"
#include "online/match/replay/match_replay.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/time.h"

// Runs one seat's countdown by draining the ring from 1 to 0; the fill itself is the time left,
// with no separate clock. Pause freezes it, while Restart and hiding refill it and clear expired_.
// At zero expired_ stops further updates, so the local turn's end is sent once per countdown and
// not on each frame.
void UpdatePlayerTimer::describe(platform::ClassBuilder<UpdatePlayerTimer>& b) {
    b.field("playerTime", &UpdatePlayerTimer::playerTime);
    b.field("timer", &UpdatePlayerTimer::timer);
    b.field("timeSoundsStarted", &UpdatePlayerTimer::timeSoundsStarted);
    b.field("audioSources", &UpdatePlayerTimer::audioSources);
    b.field("GUIController", &UpdatePlayerTimer::GUIController);
    b.field("myTimer", &UpdatePlayerTimer::myTimer);
    b.field("paused", &UpdatePlayerTimer::paused);
}

void UpdatePlayerTimer::start() {
    // An image bound in the scene is kept; otherwise the one on this object is used, and without
    // either update does nothing.
    if (!timer) timer = gameObject().get<platform::Image>();
}

void UpdatePlayerTimer::stopWarning() {
    if (!audioSources.empty() && audioSources[0]) audioSources[0]->stop();
}

void UpdatePlayerTimer::setShown(bool shown) {
    // The reset is done on hiding, so the next showing starts with a full ring.
    if (!shown) {
        if (timer) timer->fillAmount = 1;
        paused = false;
        expired_ = false;
        stopWarning();
    }
    gameObject().setActive(shown);
}

void UpdatePlayerTimer::Pause() {
    paused = true;
    stopWarning();
}

void UpdatePlayerTimer::Restart() {
    if (timer) timer->fillAmount = 1;
    paused = false;
    expired_ = false;
}

void UpdatePlayerTimer::update() {
    playerTime = GameManager::of(device()).playerTime;
    // A time of zero or less would break the division below, so the ring then stands still.
    if (paused || expired_ || !timer || playerTime <= 0) return;
    // With 20 s a turn, a frame of 0.05 s takes 0.0025 off the ring. If playerTime changes midway,
    // the fraction left is kept, not the seconds.
    float fill = timer->fillAmount - device().time().deltaTime() / playerTime;
    if (fill < 0) fill = 0;
    timer->fillAmount = fill;
    // A quarter of the ring is the last 5 s of a 20 s turn.
    if (fill < 0.25f && !timeSoundsStarted) {
        if (!audioSources.empty() && audioSources[0]) audioSources[0]->play();
        timeSoundsStarted = true;
    }
    if (fill <= 0) {
        expired_ = true;  // a countdown at zero stays there until it is refilled
        platform::debugLog("TIME 0");
        stopWarning();
        // In a replay the kept events move the turn on, so running out of time sends nothing. The
        // other seats' rings just stay at zero.
        if (myTimer && !MatchReplay::playing(device())) {
            platform::debugLog("Timer call finish turn");
            if (GUIController)
                if (auto* g = GUIController->get<GameGUIController>()) g->SendFinishTurn();
        }
    }
}

LUDO_REGISTER_SCRIPT(UpdatePlayerTimer)
