// LudoPathObjectController: one square of the online board, holding the pawns that stand on it.
#pragma once

#include "online/match/board_fields.h"
#include "platform/script.h"

class LudoPathObjectController : public platform::Script, public online::SquareState {
    LUDO_SCRIPT(LudoPathObjectController)
public:
    static void describe(platform::ClassBuilder<LudoPathObjectController>& b);
    void awake() override;
    // Squares are invisible markers laid over the board picture.
    void start() override;
};
