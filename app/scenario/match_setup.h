// Seating devices of one cluster in an online match: guests of one embedded hub, one room, bots,
// GameManager filled as matchmaking would, and "GameScene" loaded on each.
#pragma once

#include <string>
#include <vector>

#include "online/lobby/game_choice.h"
#include "platform/backend.h"

namespace platform {
class Device;
}
namespace app::headless {
class Cluster;
}

namespace app::scenario {

struct MatchSetup {
    std::vector<std::string> players;  // device names, in seat-slot order
    int bots = 0;
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::FourPlayer;
    int stake = 500;
    int firstPlayer = -1;   // -1: drawn like a room creator does
    std::string botScript;  // "" or "random": drawn; otherwise the script text
    // The room's dice drawn by the embedded room service (commit-reveal) rather than by each device.
    bool serviceDice = false;
    // false: the room service referees nothing of this match (a test that then puts pawns and turns
    // where it likes, which no referee could follow).
    bool refereed = true;
    platform::UserData record;  // keys that replace those of each device's new record
};

// Sets the match up on the devices of the cluster's session, served by its online services; returns ""
// or the reason it could not.
std::string setupMatch(headless::Cluster& cluster, const MatchSetup& setup);

}  // namespace app::scenario
