// The match's pure rules beside the board.
#include "rules/match_rules.h"

#include <cmath>
#include <utility>

#include "rules/record_arithmetic.h"

namespace online {

// Each pass carries the largest remaining id to the end. Writing `pass + 1 < size` instead of
// `size - 1` avoids unsigned wrap-around on an empty list.
void bubbleSortIds(std::vector<std::string>& ids) {
    for (std::size_t pass = 0; pass + 1 < ids.size(); ++pass)
        for (std::size_t i = 0; i + 1 < ids.size() - pass; ++i)
            if (ids[i].compare(ids[i + 1]) > 0) std::swap(ids[i], ids[i + 1]);
}

// Adding 4 before the second modulo keeps the seat positive: player 0 seen by player 3 gives -3,
// then 1.
int seatOfPlayer(int player, int myIndex, int players, bool secondPlayerOnDiagonal) {
    if (players == 2 && secondPlayerOnDiagonal) return player == myIndex ? 0 : 2;
    return ((player - myIndex) % 4 + 4) % 4;
}

std::vector<int> seatAssignmentOrder(int players, int myIndex) {
    std::vector<int> order;
    for (int k = 0; k < players; ++k) order.push_back((myIndex + k) % players);
    return order;
}

// For two to four players the prizes add up to the stakes paid in: four at 100 give 300 and 100.
// Products stop at the 32-bit edge.
Prizes prizesFor(int players, int stake) {
    switch (players) {
        case 2:
            return {lobby::recordProduct(2, stake), 0};
        case 3:
            return {lobby::recordProduct(2, stake), stake};
        case 4:
            return {lobby::recordProduct(3, stake), stake};
        default:
            return {stake, 0};
    }
}

// Tries `after` itself last. The double modulo also allows -1, which starts the search at player
// 0.
int nextActivePlayer(int after, const std::vector<bool>& active) {
    const int n = static_cast<int>(active.size());
    for (int k = 1; k <= n; ++k) {
        const int i = ((after + k) % n + n) % n;
        if (active[i]) return i;
    }
    return -1;
}

BoardColouring boardColouring(int r) {
    using C = SeatColour;
    // Rows wrap at four; each turns the board 90 degrees further and shifts the colours by one
    // seat.
    switch (r & 3) {
        case 0:
            return {0, {C::Yellow, C::Green, C::Red, C::Blue}};
        case 1:
            return {-90, {C::Blue, C::Yellow, C::Green, C::Red}};
        case 2:
            return {-180, {C::Red, C::Blue, C::Yellow, C::Green}};
        default:
            return {-270, {C::Green, C::Red, C::Blue, C::Yellow}};
    }
}

int colouringRowFor(int myIndex, int players, bool secondPlayerOnDiagonal) {
    // Row r colours seat s with row 0's colour of seat s - r; player p sits at seat(p) - seat(me).
    const int mySeatOnFirstDevice = seatOfPlayer(myIndex, 0, players, secondPlayerOnDiagonal);
    // Player 1 of four has seat 1, so row 3, whose seat 0 is Green like seat 1 of row 0.
    return (4 - mySeatOnFirstDevice % 4) % 4;
}

int botScriptIndex(int botCounter, int count) { return count > 0 ? (botCounter + 1) % count : 0; }

std::string winRateText(int wins, int gamesPlayed) {
    // Also keeps the division below from a zero count.
    if (wins == 0 || gamesPlayed == 0) return "0%";
    const double rate = static_cast<double>(wins) / gamesPlayed * 100.0;
    // One win in 8 games is 12.5, shown as "12%".
    return std::to_string(static_cast<long long>(std::nearbyint(rate))) + "%";  // halves to even
}

bool isBotId(std::string_view id) { return id.find("_BOT") != std::string_view::npos; }

int stableAvatarIndex(std::string_view id, int count) {
    if (count <= 0) return 0;
    std::uint32_t h = 2166136261u;  // FNV-1a: fixed on every platform, unlike std::hash
    for (unsigned char c : id) h = (h ^ c) * 16777619u;
    return static_cast<int>(h % static_cast<std::uint32_t>(count));
}

}  // namespace online
