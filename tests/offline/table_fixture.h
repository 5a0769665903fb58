// A headless offline table for tests: a device with the game's scenes, the table loaded for a
// player count, and short-hands for throws, touches and the table's state.
#pragma once

#include <string>
#include <string_view>

#include "app/headless/test_device.h"
#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "offline/pawn_scripts.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace offline::testing {

class Table {
public:
    explicit Table(int players) {
        MainMenuScript::howManyPlayers() = players;
        t.loadScene("Ludo_local");
    }

    GameScript& game() { return *t->scenes().findObjectOfType<GameScript>(); }
    platform::SceneObject& object(std::string_view name) { return *t.find(name); }

    // Touches the die with the next throw fixed to `n`, and waits past the 0.8-second choice.
    void roll(int n) {
        t->random().scriptNext(n);
        t.press("DiceRollButton");
        t.runSeconds(0.85);
    }
    // Touches a pawn's button by its index and lets the move run to its end.
    void touch(int pawn) {
        t.press(buttonName(pawn));
        t.runSeconds(4);
    }
    // Puts a pawn on its route entry `steps - 1` (as if it had walked there), letting the
    // trigger areas catch up.
    void place(int pawn, int steps) {
        GameScript& g = game();
        g.steps(pawn) = steps;
        if (steps == 0) {
            g.pawn(pawn)->setPosition(g.*GameScript::pawnMembers(pawn).pos);
        } else {
            g.pawn(pawn)->setPosition(g.route(colourOfPawn(pawn))[steps - 1]->position());
        }
        t.runFrames(2);
    }
    static std::string buttonName(int pawn) {
        static const char* colours[] = {"Red", "Green", "Blue", "Yellow"};
        static const char* numbers[] = {"I", "II", "III", "IV"};
        return std::string(colours[pawn / 4]) + "Player" + numbers[pawn % 4] + "_Button";
    }
    int count(std::string_view line) const {
        int n = 0;
        for (const auto& l : t.trace()) n += l == line;
        return n;
    }

    app::headless::TestDevice t;
};

}  // namespace offline::testing
