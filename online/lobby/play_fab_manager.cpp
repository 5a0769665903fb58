// PlayFabManager's class description.
#include "online/lobby/play_fab_manager.h"

void PlayFabManager::describe(platform::ClassBuilder<PlayFabManager>& b) {
    describeSignIn(b);
    // Rooms and matchmaking: the state and the timed calls "StartGameWithBots", "AddBots", "startGameScene".
    b.field("roomOwner", &PlayFabManager::roomOwner)
        .field("imReady", &PlayFabManager::imReady)
        .field("opponentReady", &PlayFabManager::opponentReady)
        .staticField("stopMatch", &PlayFabManager::stopMatch)
        .op("StartGameWithBots", &PlayFabManager::StartGameWithBots)
        .op("AddBots", &PlayFabManager::AddBots)
        .op("startGameScene", &PlayFabManager::startGameScene)
        .op("StartGame", &PlayFabManager::StartGame);
}

LUDO_REGISTER_SCRIPT(PlayFabManager)
