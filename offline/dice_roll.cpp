// GameScript: the throw of the die, the choice of movable pawns 0.8 seconds later, and
// InitializeDice, which closes every move and every pass.
#include "offline/game_script.h"
#include "offline/main_menu_script.h"

namespace {
// On the route and not carried past the last square (home needs the exact number).
bool canMoveOnRoute(int steps, int size, int throwValue) {
    // A step count of 0 is excluded because such a pawn needs a six, handled separately. On a
    // route of 10 squares, a pawn at 7 may move 3 but not 4.
    return steps > 0 && steps < size && size - steps >= throwValue;
}
}  // namespace

void GameScript::DiceRoll() {
    if (soundOn()) playSceneSource("Diceaudio");
    // Locked until InitializeDice, so no second throw can start while this one is being resolved.
    DiceRollButton->interactable = false;
    selectDiceNumAnimation = randomNo.range(1, 7);
    for (int n = 1; n <= 6; ++n) dieFace(n)->setActive(n == selectDiceNumAnimation);
    startRoutine("PlayersNotInitialized");
}

platform::Routine GameScript::PlayersNotInitialized() {
    co_await platform::WaitSeconds{0.8f};
    const int colour = offline::colourOfTurn(playerTurn);
    // No colour is on turn, so the throw ends here without touching any pawn.
    if (colour < 0) co_return;
    const int n = selectDiceNumAnimation;
    const int size = static_cast<int>(route(colour).size());
    const int first = offline::firstPawnOf(static_cast<offline::Colour>(colour));
    for (int k = 0; k < offline::kPawnsPerColour; ++k) {
        const bool movable = canMoveOnRoute(steps(first + k), size, n);
        border(first + k)->setActive(movable);
        button(first + k)->interactable = movable;
    }
    // A six also frees pawns still at step 0, in addition to those that can move along the route.
    if (n == 6)
        for (int k = 0; k < offline::kPawnsPerColour; ++k)
            if (steps(first + k) == 0) {
                border(first + k)->setActive(true);
                button(first + k)->interactable = true;
            }
    // The borders were just set for this colour, so an active one means a legal move exists. The
    // routine then stops and leaves the turn to the pawn buttons.
    for (int k = 0; k < offline::kPawnsPerColour; ++k)
        if (border(first + k)->activeSelf()) co_return;

    for (int k = 0; k < offline::kPawnsPerColour; ++k) button(first + k)->interactable = false;
    // No pawn can move, so the turn passes. playerTurn must change before InitializeDice, whose
    // steps work from the new value.
    const int next = offline::nextColour(colour, MainMenuScript::howManyPlayers());
    if (next < 0) co_return;
    playerTurn = offline::kTurnValue[next];
    InitializeDice();
}

void GameScript::InitializeDice() {
    DiceRollButton->interactable = true;
    for (int n = 1; n <= 6; ++n) dieFace(n)->setActive(false);
    // The order matters: completionCheck may skip a finished colour by changing playerTurn, and
    // handOver must then show the final choice.
    completionCheck();
    captureCheck();
    handOver();
}
