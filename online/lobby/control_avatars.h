// ControlAvatars: the waiting room's seats, code area, start, cancel and share controls.
#pragma once

#include <string>
#include <vector>

#include "platform/script.h"

namespace platform {
class AudioSource;
class Button;
class Image;
class Text;
}  // namespace platform

class ControlAvatars : public platform::Script {
    LUDO_SCRIPT(ControlAvatars)
public:
    static void describe(platform::ClassBuilder<ControlAvatars>& b);
    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

    platform::AudioSource* playerJoin = nullptr;
    platform::AudioSource* playerLeft = nullptr;
    platform::SceneObject* FailedToJoinRoomWindow = nullptr;
    platform::SceneObject* CancelButton = nullptr;
    platform::Button* startButtonPrivate = nullptr;
    platform::SceneObject* RoomIDObject = nullptr;
    platform::Text* RoomIDText = nullptr;
    std::vector<platform::SceneObject*> OppoProgressBar;      // 3
    std::vector<platform::SceneObject*> OppoAvatar;           // 3
    std::vector<platform::Image*> OppoAvatarImage;            // 3
    std::vector<platform::SceneObject*> OppoName;             // 3: the seat's name label
    std::vector<platform::SceneObject*> OppoSeat;             // 3: the seat cards, hidden beyond the room's size
    std::vector<platform::SceneObject*> InviteToJoinButtons;  // 3
    platform::SceneObject* cancelGameButton = nullptr;
    platform::SceneObject* matchPlayersCanvas = nullptr;
    platform::SceneObject* cantPlayNowOppo = nullptr;
    platform::SceneObject* longTimeMessage = nullptr;
    platform::SceneObject* messageBubble = nullptr;
    platform::Text* WaitingTitle = nullptr;           // "Private room" or "Finding players"
    platform::SceneObject* waitingForHost = nullptr;  // shown to those who joined a private room
    bool GameSceneLoaded = false;
    bool isFocus = true;
    bool isProcessing = false;
    bool foundPlayer = false;

    // Prepares and shows the screen for a new room.
    void reset();
    void setCancelButton();
    void updateRoomID(const std::string& code);
    // A player or bot took opponent slot `slot`.
    void PlayerJoined(int slot, const std::string& id);
    void PlayerDisconnected(int slot);
    void ShowJoinFailed(const std::string& reason);
    void StartGamePrivate();
    void CancelWaitingForPlayer();
    void cancelMatching();
    void cancelGame();
    // The notice's other answer: keeps the room and waits for another player.
    void keepWaiting();
    void showLongTimeMessage();
    void hideLongTimeMessage();
    void hideMessageBubble();
    void ShareCode();
    // The text ShareCode passes to the share sheet.
    std::string shareCodeText() const;
    // The platform text share of the code, with a subject line; one at a time until the game has
    // focus again.
    void ShareText();
    // The text ShareText shares.
    std::string shareTextMessage() const;
    void closeFailedWindow();

private:
    void checkCancelMatching();
    void bubbleHidden();
    // The room's code, or "" while the room service has not given one.
    std::string roomCode() const;
    platform::Routine shareTextUntilFocus(std::string message);
    bool ownPrivateRoom() const;
};
