// LeaveMatchQuestion: asks before a player leaves a match it is still playing.
#include "online/match/leave_match_question.h"

#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"
#include "online/match/replay/match_replay.h"
#include "platform/device.h"
#include "platform/input.h"

void LeaveMatchQuestion::describe(platform::ClassBuilder<LeaveMatchQuestion>& b) {
    b.field("panel", &LeaveMatchQuestion::panel);
    b.field("line", &LeaveMatchQuestion::line);
    b.field("gui", &LeaveMatchQuestion::gui);
    b.op("AskLeave", &LeaveMatchQuestion::AskLeave);
    b.op("ConfirmLeave", &LeaveMatchQuestion::ConfirmLeave);
    b.op("CancelLeave", &LeaveMatchQuestion::CancelLeave);
}

std::string LeaveMatchQuestion::costLine(int stake) {
    if (stake <= 0) return "The match will count as lost.";
    return "You lose your stake of " + std::to_string(stake) + " coins.";
}

void LeaveMatchQuestion::start() {
    if (panel) panel->setActive(false);
}

void LeaveMatchQuestion::update() {
    if (!device().input().getKeyUp(platform::Key::Escape)) return;
    // The back key closes the question when it is open, as it closes any dialog.
    if (panel && panel->activeSelf())
        CancelLeave();
    else
        AskLeave();
}

void LeaveMatchQuestion::AskLeave() {
    if (!gui) return;
    // A replay costs nothing to leave.
    if (MatchReplay::playing(device())) {
        gui->LeaveGame(false);
        return;
    }
    if (gui->iFinished || gui->FinishWindowActive) {
        if (!gui->FinishWindowActive) gui->LeaveGame(false);  // opens the finish window
        return;
    }
    if (line) line->text = costLine(GameManager::of(device()).payoutCoins);
    if (panel) panel->setActive(true);
}

void LeaveMatchQuestion::ConfirmLeave() {
    if (panel) panel->setActive(false);
    if (gui) gui->LeaveGame(false);
}

void LeaveMatchQuestion::CancelLeave() {
    if (panel) panel->setActive(false);
}

LUDO_REGISTER_SCRIPT(LeaveMatchQuestion)
