// MainMenuScript: stores the chosen player count, then opens the table.
#include "offline/main_menu_script.h"

#include "platform/device.h"
#include "platform/scene.h"

namespace {
// One instance exists per device, reached through global<>(), so the count belongs to no menu
// object and remains when the menu's scene goes.
struct OfflineMenuStatics {
    int howManyPlayers = 0;
};
}  // namespace

// Handing out a reference lets startTable write the very int that GameScript::movePawn later reads
// to pick the next colour.
int& MainMenuScript::howManyPlayers() {
    return platform::Device::current().global<OfflineMenuStatics>().howManyPlayers;
}

void MainMenuScript::describe(platform::ClassBuilder<MainMenuScript>& b) {
    b.staticField("howManyPlayers", &MainMenuScript::howManyPlayers)
        .op("two_player", &MainMenuScript::two_player)
        .op("three_player", &MainMenuScript::three_player)
        .op("four_player", &MainMenuScript::four_player)
        .op("quit", &MainMenuScript::quit);
}

// The count is stored before the load is asked for, so the table's scripts cannot start with the
// previous game's number. For example, three_player stores 3, and nextColour then follows red with
// blue.
void MainMenuScript::startTable(int players) {
    howManyPlayers() = players;
    device().scenes().loadScene("Ludo_local");
}

void MainMenuScript::two_player() { startTable(2); }
void MainMenuScript::three_player() { startTable(3); }
void MainMenuScript::four_player() { startTable(4); }
void MainMenuScript::quit() { device().scenes().loadScene("MenuScene"); }

LUDO_REGISTER_SCRIPT(MainMenuScript)
