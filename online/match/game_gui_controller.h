// GameGUIController: runs an online match on one device: player list and seats, readiness, turns
// and countdowns, departures, finishing order and payout, chat bubbles and the social actions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/lobby/player_object.h"
#include "online/lobby/record_fields.h"
#include "online/match/turn_stall_watch.h"
#include "platform/audio.h"
#include "platform/picture.h"
#include "platform/rooms.h"
#include "platform/script.h"
#include "platform/services.h"
#include "platform/widgets.h"

// Holds the state of one match on one device and splits its work into turns, finishing, and panels
// with chat. Room events enter through the private listener, go to OnEvent or playerLeft, and
// change the shared player list, the current index and the active count. Scene references are
// plain pointers that may be null and are tested before use. Most of the state is filled in by
// start, so turn methods depend on it having run.
class MainControl;
class PlayerAvatarController;

class GameGUIController : public platform::Script {
    LUDO_SCRIPT(GameGUIController)
public:
    static void describe(platform::ClassBuilder<GameGUIController>& b);
    // While set, the turn indicators are stopped and hidden.
    static bool& stopBlink();

    std::vector<std::shared_ptr<PlayerObject>> playerObjects;
    std::vector<std::string> PlayersIDs;
    std::vector<std::string> names;
    std::vector<platform::PictureRef> avatars;
    std::string myId;
    int myIndex = 0;
    int currentPlayerIndex = 0;
    std::string CurrentPlayerID;
    int ActivePlayersInRoom = 0;
    int requiredToStart = 0;
    bool AllPlayersReady = false;
    std::vector<std::shared_ptr<PlayerObject>> playersFinished;
    bool iFinished = false;
    bool FinishWindowActive = false;
    int firstPlacePrize = 0;
    int secondPlacePrize = 0;
    bool SecondPlayerOnDiagonal = true;
    platform::Color colorRed{250 / 255.f, 12 / 255.f, 12 / 255.f, 1};
    platform::Color colorBlue{0, 86 / 255.f, 1, 1};
    platform::Color colorYellow{1, 163 / 255.f, 0, 1};
    platform::Color colorGreen{8 / 255.f, 174 / 255.f, 30 / 255.f, 1};
    platform::SceneObject* ludoBoard = nullptr;
    std::vector<platform::Image*> diceBackgrounds;
    std::vector<platform::Image*> seatDiscs;  // each seat card's disc, in the seat's colour
    std::vector<std::vector<platform::Image*>> playersPawnsColors, playersPawnsMultiple;
    std::vector<platform::SceneObject*> Players;
    std::vector<platform::SceneObject*> ActivePlayers;
    std::vector<platform::SceneObject*> PlayersTimers, PlayersDices, HomeLockObjects, PlayersChatBubbles,
        PlayersChatBubblesText, PlayersChatBubblesImage, PlayersAvatarsButton;
    std::vector<std::vector<platform::SceneObject*>> PlayersPawns;
    platform::SceneObject *triYel = nullptr, *triGreen = nullptr, *triBlue = nullptr, *triRed = nullptr;
    platform::AudioSource *myTurnSource = nullptr, *oppoTurnSource = nullptr;
    std::vector<platform::PictureRef> emojiSprites;
    MainControl* mc = nullptr;
    // Finish and social actions.
    platform::SceneObject *firstPrizeObject = nullptr, *SecondPrizeObject = nullptr;
    platform::SceneObject* prizeDivider = nullptr;  // between the two prizes in the top bar
    platform::Text *firstPrizeText = nullptr, *secondPrizeText = nullptr;
    platform::AudioSource* WinSound = nullptr;
    platform::SceneObject* GameFinishWindow = nullptr;
    platform::SceneObject *TIPButtonObject = nullptr, *TIPObject = nullptr;
    platform::SceneObject* addedFriendWindow = nullptr;
    platform::SceneObject* invitiationDialog = nullptr;
    platform::SceneObject* chatWindow = nullptr;
    // Says why the match waits when a turn has stood still for two countdowns.
    platform::SceneObject* stallNotice = nullptr;
    platform::Text* stallNoticeText = nullptr;
    platform::Text* chatButtonText = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Turns.
    void SetTurn();
    void SetMyTurn();
    void SetOpponentTurn();
    void BotTurn();
    void StartTimer();
    void StopTimers();
    void PauseTimers();
    void restartTimer();
    void setCurrentPlayerIndex(int after);
    int GetCurrentPlayerIndex() const { return currentPlayerIndex; }
    void SendFinishTurn();
    void BotDelay();
    // With `pawnsHomeNow` false the leaver's pawns stay until the turn passes its seat.
    void setPlayerDisconnected(int index, bool pawnsHomeNow = true);
    void waitForPlayersToStart();
    void OnEvent(const platform::RoomEvent& event);
    // Applies a received match event now (turn ends and finishes come from the board's queue).
    void applyEvent(const platform::RoomEvent& event);
    // A departure that the board's queue has reached (after the leaver's own events).
    void departureReached(int index);
    // The turn moved: a turn started or a die was thrown.
    void turnProgressed();
    // A turn that stands still this long (two countdowns) is a stall: see watchForStall.
    float stallSeconds() const;
    // That player is the only one neither finished nor gone.
    bool onlyOneStillPlaying(int index) const;
    // This device took its seat back and is playing the match so far again, fast and unheard:
    // every player, this one too, is played from the events, and nothing goes out.
    bool rebuilding() const { return rebuilding_; }
    // The local player's turns are played from events, as another device's are: while a rejoin plays
    // the match so far again, and all through a replay.
    bool ownTurnsFromEvents() const;
    // The service refused one of this device's turn events: its board went its own way (a move made
    // while its link was down, as the service passed its turn). It takes the match so far from the
    // service again and plays it through, silently, as a seat taken back does, then plays on.
    void takeMatchAgain(int refusedCode);
    // That player's own picture came in after the seats were made (a seat taken back downloads it).
    void pictureArrived(const std::string& id, const platform::PictureRef& picture);
    // A player is away (its seat shows it) or back.
    void markAway(const std::string& id, bool away);
    void StartYel();
    void StartGreen();
    void StartBlue();
    void StartRed();

    // Finish (game_gui_finish.cpp).
    void FinishedGame();
    void SetFinishGame(const std::string& id, bool me);
    int GetPlayerPosition(const std::string& id) const;
    void CheckPlayersIfShouldFinishGame();
    void StopAndFinishGame();
    void ShowGameFinishWindow();
    // Friend requests held while the match ran show now.
    void releaseFriendRequests();
    void LeaveGame(bool fromFinishWindow);
    void LeaveGameFromMatch() { LeaveGame(false); }
    void LeaveGameFromFinishWindow() { LeaveGame(true); }
    // The finish window's "Watch again": the match just played, from its start, on this scene
    // (the room is left once the replay ends).
    void WatchAgain();
    void TIPButton();
    void AddFriendButtonClick();
    void FacebookShare();
    bool CheckIfOtherPlayerIsBot();
    void AddBotToListOfWinners();

    // Panels and chat (game_gui_panels.cpp).
    void ButtonClick(const std::string& id);
    void ShowHideChatWindow();
    void showChatBubble(PlayerObject& player, const std::string* phrase, int emoji);
    // How long the bubble animation keeps a message shown.
    static constexpr float kChatBubbleSeconds = 3.0f;

    PlayerAvatarController* panelOf(const PlayerObject& p) const;
    bool isActive(int index) const;
    // The seat a player sits at on this device (-1 before the seats are assigned).
    int seatOf(int playerIndex) const;
    // The turn indicator beside a seat.
    platform::SceneObject* indicatorOfSeat(int seat) const;

private:
    struct Listener : platform::RoomListener {
        GameGUIController* owner = nullptr;
        void onEvent(const platform::RoomEvent& e) override { owner->OnEvent(e); }
        void onPlayerLeftRoom(const platform::RoomPlayer& p) override { owner->playerLeft(p.name); }
        void onLeftRoom() override { owner->takenOutOfRoom(); }
    };
    void playerLeft(const std::string& id);
    // The match so far, and what came while the scene loaded, from the rejoin's hold.
    void takeHeld();
    // Played through to the live match: the local player's turn, if it is on, goes on from here.
    bool settled() const;
    void finishRebuild();
    void resumeOwnTurn();
    // The match's note, kept while it runs, for a seat taken back after the app ended.
    void rememberMatch();
    void watchForStall(float dt);
    // The room service took this device out of the match (its turn stood still).
    void takenOutOfRoom();
    class LudoGameController* board() const;
    // Sends a leaver's pawns home if they stayed on the board after it left.
    void clearLeaversSeat(int index);
    void buildPlayers();
    void assignSeats();
    void colourBoard();
    void startIndicator(platform::SceneObject* which);
    void blink(platform::SceneObject* which);
    void hideAllIndicators();
    // The bubble animation ends by hiding its bubble again.
    void hideFinishedBubbles();
    bool senderIs(const platform::RoomEvent& event, const std::string& id) const;
    class UpdatePlayerTimer* timerOf(const PlayerObject& p) const;

    Listener listener_;
    platform::RoomSubscription subscription_;
    platform::SceneObject* blinking_ = nullptr;
    std::vector<int> seats_;  // by player index
    TurnStallWatch stall_;
    std::vector<bool> pawnsStay_;  // by player index: left, its pawns still on the board
    bool rebuilding_ = false;
    int rebuiltEvents_ = 0;
    uint64_t rebuildFrom_ = 0;  // the frame the catching up began
};
