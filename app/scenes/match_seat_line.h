// MatchSeatLine: the line under a match seat's name, as the offline table's corners have it:
// "Tap the die" and "Move a pawn" for the local player on turn, "Reconnecting" for a player away,
// "Playing" for another player on turn, "Waiting" for the rest, "Finished" and "Left" for players
// out of the game (whose names the match clears); nothing for an empty seat or, for the players
// still in, after the match.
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
