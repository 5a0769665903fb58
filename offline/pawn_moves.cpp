// GameScript: the move procedure behind the sixteen pawn operations (redPlayerI_UI ...).
#include <string>

#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace {
// Moves the pawn through `targets` (one position or a path) and runs InitializeDice on the controller.
void tweenPawn(GameScript& table, platform::SceneObject& pawn, const GameScript::ObjList& route, int from, int count) {
    // One square goes as a single "position", more as a "path" through every square on the way.
    std::pair<std::string_view, platform::Value> target;
    if (count == 1) {
        target = {"position", route[from]->position()};
    } else {
        platform::ValueList path;
        path.reserve(static_cast<std::size_t>(count));
        for (int i = from; i < from + count; ++i) path.emplace_back(route[i]->position());
        target = {"path", std::move(path)};
    }
    table.device().tweens().moveTo(pawn, {std::move(target),
                                          {"speed", 125},
                                          {"time", 2.0f},
                                          {"easetype", "elastic"},
                                          {"looptype", "none"},
                                          {"oncomplete", "InitializeDice"},
                                          {"oncompletetarget", &table.gameObject()}});
}
}  // namespace

void GameScript::movePawn(int pawnIndex) {
    const int colour = offline::colourOfPawn(pawnIndex);
    const int first = offline::firstPawnOf(static_cast<offline::Colour>(colour));
    const ObjList& blocks = route(colour);
    const int size = static_cast<int>(blocks.size());
    int& counter = steps(pawnIndex);
    const int n = selectDiceNumAnimation;
    const bool onTurn = playerTurn == offline::kTurnValue[colour];
    const int players = MainMenuScript::howManyPlayers();

    if (soundOn()) playSceneSource("pawnaudio");
    for (int k = 0; k < offline::kPawnsPerColour; ++k) button(first + k)->interactable = false;

    if (onTurn && n < size - counter) {
        if (counter == 0 && n == 6) {
            counter = 1;
            currentPlayerName = offline::kPawnName[pawnIndex];
            tweenPawn(*this, *pawn(pawnIndex), blocks, 0, 1);
            return;
        }
        // A yard pawn without a six, or no throw at all: nothing to move.
        if (counter < 1 || n < 1) return;
        const int from = counter;
        counter += n;
        if (n != 6) {
            const int next = offline::nextColour(colour, players);
            if (next >= 0) playerTurn = offline::kTurnValue[next];
        }
        currentPlayerName = offline::kPawnName[pawnIndex];
        tweenPawn(*this, *pawn(pawnIndex), blocks, from, n);
        return;
    }
    if (onTurn && size - counter == n && n > 0) {
        const int from = counter;
        counter = size;
        tweenPawn(*this, *pawn(pawnIndex), blocks, from, n);
        inHouse(colour) += 1;
        button(pawnIndex)->setEnabled(false);
        return;
    }
    device().log().info("You need " + std::to_string(size - counter) + " to enter into the house.");
    int others = 0;
    for (int k = 0; k < offline::kPawnsPerColour; ++k)
        if (first + k != pawnIndex) others += steps(first + k);
    if (others == 0 && n != 6) {
        const int next = offline::nextColour(colour, players);
        if (next >= 0) playerTurn = offline::kTurnValue[next];
        InitializeDice();
    }
}
