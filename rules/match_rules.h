// The match's pure rules beside the board: player order, seats, prizes, turn hand-over, the board's
// colour rows, the bot script and the texts of the player panels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// Sorts ids ascending by neighbour swaps (every device must order them the same way).
void bubbleSortIds(std::vector<std::string>& ids);

// The seat of `player` on the device whose own player is `myIndex`. Players keep their index order
// around the four-seat ring, counted from the local player at seat 0, so any two players sit the
// same number of seats apart on every device (and so their start squares the same distance apart).
// Two players with `secondPlayerOnDiagonal` sit across the board from each other.
int seatOfPlayer(int player, int myIndex, int players, bool secondPlayerOnDiagonal);

// The player index that sits at each seat-assignment position: the local player first, then the
// sorted list onwards, wrapping.
std::vector<int> seatAssignmentOrder(int players, int myIndex);

struct Prizes {
    int first = 0;
    int second = 0;
};
Prizes prizesFor(int players, int stake);

// The next player after `after` (wrapping) for whom `active` holds; -1 when there is none.
int nextActivePlayer(int after, const std::vector<bool>& active);

// The board's rotation and seat colours for the row r (0..3) of the colour table.
enum class SeatColour { Red, Blue, Yellow, Green };
struct BoardColouring {
    float angle;
    std::array<SeatColour, 4> seat;
};
BoardColouring boardColouring(int r);
// The colour table's row for the device whose own player is `myIndex`. Every player keeps one
// colour on every device (the colour its seat has on player 0's device, the table's first row),
// and the board's art turns so that the local player's corner is at the bottom left.
int colouringRowFor(int myIndex, int players, bool secondPlayerOnDiagonal);

// The script position used at a counter value: (counter + 1) mod the number of delays.
int botScriptIndex(int botCounter, int count);

// Win rate as the statistics window shows it: "38%", "0%".
std::string winRateText(int wins, int gamesPlayed);

bool isBotId(std::string_view id);

// A built-in avatar for a player without a picture of its own: the same for an id on every device.
int stableAvatarIndex(std::string_view id, int count);

}  // namespace online
