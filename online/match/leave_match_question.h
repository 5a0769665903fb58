// LeaveMatchQuestion: the match screen's "Leave the match?" question, asked before a player who is
// still playing gives up the stake; the back arrow and the device's back key both open it.
#pragma once

#include <string>

#include "platform/script.h"
#include "platform/widgets.h"

class GameGUIController;

class LeaveMatchQuestion : public platform::Script {
    LUDO_SCRIPT(LeaveMatchQuestion)
public:
    static void describe(platform::ClassBuilder<LeaveMatchQuestion>& b);

    platform::SceneObject* panel = nullptr;  // the question, hidden until asked
    platform::Text* line = nullptr;          // what leaving costs
    GameGUIController* gui = nullptr;

    void start() override;
    void update() override;
    // The back arrow: asks while the player still plays; a player who has finished or whose match
    // is over loses nothing and leaves as before.
    void AskLeave();
    void ConfirmLeave();
    void CancelLeave();

    // What leaving now costs, for a stake of `stake` coins.
    static std::string costLine(int stake);
};
