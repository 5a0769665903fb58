// CornerHint: the line under a player corner's name that tells the colour on turn what to do next.
#pragma once

#include "platform/script.h"

class GameScript;

// Reads the table each frame and writes its own text label: "Tap the die" while the corner's colour
// may throw, "Move a pawn" while one of its pawns is ringed, "Waiting" while another colour is on
// turn, "All home!" once the colour has finished; nothing while the die rolls, a pawn moves, or
// after the game.
class CornerHint : public platform::Script {
    LUDO_SCRIPT(CornerHint)
public:
    static void describe(platform::ClassBuilder<CornerHint>& b) { b.field("colour", &CornerHint::colour); }

    int colour = 0;  // offline::Colour

    void start() override;
    void update() override;

private:
    GameScript* table_ = nullptr;
};
