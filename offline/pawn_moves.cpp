// GameScript: the move procedure behind the sixteen pawn operations (redPlayerI_UI ...).
#include <string>

#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace {
// A square's position in the pawn's own frame: the table measures moves in its scene units (the
// pawns' parent space), so that the speed of 125 units a second gives a brisk hop per square. A
// square laid out in the same space gives its own local position, so the pawn ends exactly on it.
platform::Vec3 inPawnSpace(const platform::SceneObject& pawn, const platform::SceneObject& square) {
    const platform::SceneObject* parent = pawn.parent();
    const platform::Vec3 world = square.position();
    if (!parent) return world;
    const platform::Vec3 at = parent->position(), s = parent->lossyScale();
    if (const platform::SceneObject* sp = square.parent();
        sp && sp->position() == at && sp->lossyScale() == s && sp->rotation() == parent->rotation())
        return square.localPosition();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(world.x - at.x, s.x), div(world.y - at.y, s.y), div(world.z - at.z, s.z)};
}

// Moves the pawn through `targets` (one position or a path) and runs InitializeDice on the controller.
void tweenPawn(GameScript& table, platform::SceneObject& pawn, const GameScript::ObjList& route, int from, int count) {
    // One square goes as a single "position", more as a "path" through every square on the way.
    std::pair<std::string_view, platform::Value> target;
    if (count == 1) {
        target = {"position", inPawnSpace(pawn, *route[from])};
    } else {
        platform::ValueList path;
        path.reserve(static_cast<std::size_t>(count));
        for (int i = from; i < from + count; ++i) path.emplace_back(inPawnSpace(pawn, *route[i]));
        target = {"path", std::move(path)};
    }
    table.device().tweens().moveTo(pawn, {std::move(target),
                                          {"speed", 125},
                                          {"time", 2.0f},
                                          {"easetype", "elastic"},
                                          {"looptype", "none"},
                                          {"islocal", true},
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
