// GameScript: the capture check, run after every move and pass: the last mover sends opposing
// pawns on its square back to their yards, except on "Star" squares.
#include <span>

#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "offline/pawn_scripts.h"
#include "offline/sound_manager_script.h"

// Turns the mover's name into its current square, then into its colour, and compares that square
// by name with those of the other colours in play. A match resets the pawn's position, square and
// step count together and gives the turn to the mover's colour. It relies on currentPlayerName
// still naming the last mover, and overwrites currentPlayer with that pawn's square.
void GameScript::captureCheck() {
    static constexpr int kResolveOrder[offline::kColours] = {offline::kRed, offline::kBlue, offline::kGreen,
                                                             offline::kYellow};
    for (int c : kResolveOrder) {
        if (currentPlayerName.find(offline::kPawnPrefix[c]) == std::string::npos) continue;
        const int first = offline::firstPawnOf(static_cast<offline::Colour>(c));
        for (int k = 0; k < offline::kPawnsPerColour; ++k)
            if (currentPlayerName == offline::kPawnName[first + k]) currentPlayer = offline::pawnSquareName(first + k);
    }
    if (currentPlayerName == "none") return;

    int capturing = -1;
    for (int k = 0; k < offline::kPawns && capturing < 0; ++k)
        if (currentPlayerName == offline::kPawnName[k]) capturing = offline::colourOfPawn(k);
    if (capturing < 0) return;

    // The opposing colours examined, in order, for each count: the colours in play other than the mover.
    const int players = MainMenuScript::howManyPlayers();
    static constexpr int kFourPlayers[] = {offline::kRed, offline::kGreen, offline::kBlue, offline::kYellow};
    static constexpr int kThreePlayers[] = {offline::kRed, offline::kYellow, offline::kBlue};
    static constexpr int kTwoPlayers[] = {offline::kRed, offline::kGreen};
    // Stays empty for a player count other than 2, 3 or 4, and the check then returns without a
    // capture. With two players, a red mover is compared with green pawns only.
    std::span<const int> inPlay;
    if (players == 4) inPlay = kFourPlayers;
    if (players == 3) inPlay = kThreePlayers;
    if (players == 2) inPlay = kTwoPlayers;
    bool capturerInPlay = false;
    for (int c : inPlay) capturerInPlay = capturerInPlay || c == capturing;
    if (!capturerInPlay || currentPlayer == "Star") return;

    for (int c : inPlay) {
        if (c == capturing) continue;
        const int first = offline::firstPawnOf(static_cast<offline::Colour>(c));
        // There is no early exit: if two opposing pawns share the square, both are sent back.
        for (int k = 0; k < offline::kPawnsPerColour; ++k) {
            const int victim = first + k;
            // Held by reference, so writing "none" below changes the pawn's stored square, not a
            // copy.
            std::string& square = offline::pawnSquareName(victim);
            if (square != currentPlayer) continue;
            if (platform::AudioSource* s = SoundManagerScript::dismissalAudioSource()) s->play();
            pawn(victim)->setPosition(this->*pawnMembers(victim).pos);
            square = "none";
            steps(victim) = 0;
            playerTurn = offline::kTurnValue[capturing];
        }
    }
}
