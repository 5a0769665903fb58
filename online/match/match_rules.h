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

// The seats in use for n players: two players sit at 0 and 2 (diagonal) or 0 and 1.
std::vector<int> seatsInUse(int players, bool secondPlayerOnDiagonal);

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

// The board's rotation and seat colours for the local draw r (0..3).
enum class SeatColour { Red, Blue, Yellow, Green };
struct BoardColouring {
    float angle;
    std::array<SeatColour, 4> seat;
};
BoardColouring boardColouring(int r);

// The script position used at a counter value: (counter + 1) mod the number of delays.
int botScriptIndex(int botCounter, int count);

// Win rate as the statistics window shows it: "38%", "0%".
std::string winRateText(int wins, int gamesPlayed);

bool isBotId(std::string_view id);

}  // namespace online
