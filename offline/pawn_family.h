// The offline table's colours and pawns as one table: the sixteen pawns in the order red I-IV,
// green I-IV, blue I-IV, yellow I-IV, so every per-pawn rule is written once.
#pragma once

#include <array>
#include <string_view>

namespace offline {

enum Colour : int { kRed = 0, kGreen = 1, kBlue = 2, kYellow = 3 };
inline constexpr int kColours = 4;
inline constexpr int kPawnsPerColour = 4;
inline constexpr int kPawns = kColours * kPawnsPerColour;

// The turn values and pawn tags ("RED" ...), indexed by Colour.
inline constexpr std::array<std::string_view, kColours> kTurnValue{"RED", "GREEN", "BLUE", "YELLOW"};
// "RED PLAYER" ...: what a pawn name starts with.
inline constexpr std::array<std::string_view, kColours> kPawnPrefix{"RED PLAYER", "GREEN PLAYER", "BLUE PLAYER",
                                                                    "YELLOW PLAYER"};
inline constexpr std::array<std::string_view, kPawns> kPawnName{
    "RED PLAYER I",    "RED PLAYER II",    "RED PLAYER III",    "RED PLAYER IV",
    "GREEN PLAYER I",  "GREEN PLAYER II",  "GREEN PLAYER III",  "GREEN PLAYER IV",
    "BLUE PLAYER I",   "BLUE PLAYER II",   "BLUE PLAYER III",   "BLUE PLAYER IV",
    "YELLOW PLAYER I", "YELLOW PLAYER II", "YELLOW PLAYER III", "YELLOW PLAYER IV"};

constexpr Colour colourOfPawn(int pawn) { return static_cast<Colour>(pawn / kPawnsPerColour); }
constexpr int firstPawnOf(Colour c) { return static_cast<int>(c) * kPawnsPerColour; }

// The colour named by a turn value, or -1 ("NONE", "none", anything else).
inline int colourOfTurn(std::string_view turn) {
    for (int c = 0; c < kColours; ++c)
        if (kTurnValue[c] == turn) return c;
    return -1;
}

// The colour that follows `c` with `players` players, or -1 where the turn table has no entry
// (a colour out of play, or a count outside 2-4).
inline int nextColour(int c, int players) {
    //                                      red     green    blue     yellow
    static constexpr int kTwo[kColours] = {kGreen, kRed, -1, -1};
    static constexpr int kThree[kColours] = {kBlue, -1, kYellow, kRed};
    static constexpr int kFour[kColours] = {kBlue, kYellow, kGreen, kRed};
    if (c < 0 || c >= kColours) return -1;
    switch (players) {
        case 2:
            return kTwo[c];
        case 3:
            return kThree[c];
        case 4:
            return kFour[c];
        default:
            return -1;
    }
}

// The same identifiers in the spellings of the member names ("redPlayerII", "RedPlayerII").
// clang-format off
#define LUDO_OFFLINE_PAWNS(X) \
    X(red, Red, I, 0) X(red, Red, II, 1) X(red, Red, III, 2) X(red, Red, IV, 3) \
    X(green, Green, I, 4) X(green, Green, II, 5) X(green, Green, III, 6) X(green, Green, IV, 7) \
    X(blue, Blue, I, 8) X(blue, Blue, II, 9) X(blue, Blue, III, 10) X(blue, Blue, IV, 11) \
    X(yellow, Yellow, I, 12) X(yellow, Yellow, II, 13) X(yellow, Yellow, III, 14) X(yellow, Yellow, IV, 15)
// clang-format on

}  // namespace offline
