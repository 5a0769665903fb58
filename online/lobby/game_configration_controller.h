// GameConfigrationController: the game-configuration screen — mode toggles, the stake selector and
// the start of a quick game or a private room.
#pragma once

#include <vector>

#include "online/lobby/game_choice.h"
#include "platform/event.h"
#include "platform/script.h"

namespace platform {
class Button;
class Text;
class Toggle;
}  // namespace platform

class GameConfigrationController : public platform::Script {
    LUDO_SCRIPT(GameConfigrationController)
public:
    static void describe(platform::ClassBuilder<GameConfigrationController>& b);

    platform::Text* TitleText = nullptr;
    platform::Text* bidText = nullptr;
    platform::Button* MinusButton = nullptr;
    platform::Button* PlusButton = nullptr;
    std::vector<platform::Toggle*> Toggles;
    int currentBidIndex = 0;
    std::vector<MyGameMode> modes{MyGameMode::Classic, MyGameMode::Quick, MyGameMode::Master};
    platform::SceneObject* privateRoomJoin = nullptr;
    platform::Text* btnTxt = nullptr;

    // The screen was shown / hidden (the menu calls these as it shows and hides it).
    void OnEnable();
    void OnDisable();
    void IncreaseBid();
    void DecreaseBid();
    void startGame();
    void setCreatedProvateRoom();

private:
    void showBid();
    std::vector<platform::ListenerId> toggleListeners_;
};
