// MatchSeatLine: the line under a match seat's name, as the offline table's corners have it:
// "Tap the die" and "Move a pawn" for the local player on turn, "Playing" for another player on
// turn, "Waiting" for the rest; nothing for an empty seat, a player who finished or left, or after
// the match.
#pragma once

#include "platform/script.h"

class GameGUIController;

class MatchSeatLine : public platform::Script {
    LUDO_SCRIPT(MatchSeatLine)
public:
    static void describe(platform::ClassBuilder<MatchSeatLine>& b) { b.field("seat", &MatchSeatLine::seat); }

    int seat = 0;
    GameGUIController* gui = nullptr;

    void update() override;
};
