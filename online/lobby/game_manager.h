// GameManager: the one shared state object of the online game, per device, surviving scene changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/lobby/game_choice.h"
#include "online/lobby/i_mini_game.h"
#include "online/lobby/my_player_data.h"
#include "online/lobby/player_object.h"
#include "online/lobby/record_fields.h"
#include "platform/handle.h"
#include "platform/picture.h"

namespace platform {
class Device;
class SceneObject;
class ChatClient;
class Image;
class Text;
class Button;
template <class T>
class ClassBuilder;
}  // namespace platform

// Scripts that register themselves here; their owners define them.
class PlayFabManager;
class FacebookManager;
class ControlAvatars;
class InitMenuScript;
class ConnectionLostController;

class GameManager {
public:
    // The device's GameManager (the current device for Instance()): made with the defaults below on
    // the first request, never destroyed or replaced while its device lives.
    static GameManager& Instance();
    static GameManager& of(platform::Device& device);
    static void describe(platform::ClassBuilder<GameManager>& b);

    // Returns the room and match part to its start-up state: gameSceneStarted false,
    // readyPlayersCount 1, currentPlayersCount 0, offlineMode and opponentDisconnected false, and
    // three new empty slots in opponentsIDs, opponentsNames, opponentsAvatars and opponentsPictures.
    // The match's seats go too (playerObjects, currentPlayer, miniGame): they belong to the match
    // scene being left.
    // Account fields, type, mode, payoutCoins, requiredPlayers and the registered references stay.
    void resetAllData();

    static constexpr int opponentSlots = 3;

    // --- account ---
    MyPlayerData myPlayerData;
    std::string nameMy;
    platform::PictureRef avatarMy;
    std::string avatarMyUrl;
    platform::PictureRef facebookAvatar;
    std::string facebookIDMy;
    bool LinkFbAccount = false;
    bool logged = false;
    std::string invitationID;
    std::vector<std::string> friendsIDForStatus;
    std::vector<std::vector<std::string>> friendsStatuses;
    platform::ChatClient* chatClient = nullptr;

    // --- game choice and room ---
    MyGameType type = MyGameType::TwoPlayer;
    MyGameMode mode = MyGameMode::Classic;
    int payoutCoins = 15000000;
    // Coins the backend paid as the day's first sign-in; the menu celebrates them once, then clears it.
    int dailyRewardCoins = 0;
    int tableNumber = 1;  // the table last chosen on the tables panel (from 1)
    int requiredPlayers = 4;
    bool offlineMode = false;
    std::string privateRoomID;
    bool JoinedByID = false;
    // Set by the finish window's "Play again": the menu starts a quick game of the same type, mode
    // and stake as soon as it opens.
    bool playAgain = false;
    bool roomOwner = false;
    int currentPlayersCount = 0;
    std::vector<std::string> opponentsIDs = std::vector<std::string>(opponentSlots);  // "" = free slot
    std::vector<std::string> opponentsNames = std::vector<std::string>(opponentSlots);
    std::vector<platform::PictureRef> opponentsAvatars = std::vector<platform::PictureRef>(opponentSlots);
    // Where each opponent's picture came from: "#N" the built-in avatar N, else the address it was
    // downloaded from; "" unknown. Kept with a running match, so that a seat taken back shows them.
    std::vector<std::string> opponentsPictures = std::vector<std::string>(opponentSlots);
    platform::PictureRef avatarOpponent;
    int firstPlayerInGame = 0;
    bool opponentDisconnected = false;
    int readyPlayersCount = 1;
    bool gameSceneStarted = false;
    std::string GameScene;

    // --- match play ---
    std::vector<std::shared_ptr<PlayerObject>> playerObjects;
    std::shared_ptr<PlayerObject> currentPlayer;
    int myPlayerIndex = 0;
    bool isMyTurn = false;
    bool diceShot = false;
    platform::Handle<IMiniGame> miniGame;
    std::vector<int> botDiceValues;
    std::vector<float> botDelays;
    float playerTime = 20;
    bool needToKillOpponentToEnterHome = false;

    // --- registered components and widgets (each screen sets its own when it starts;
    // a handle is empty once its screen has gone) ---
    platform::Handle<PlayFabManager> playfabManager;
    platform::Handle<FacebookManager> facebookManager;
    platform::Handle<ControlAvatars> controlAvatars;
    platform::Handle<InitMenuScript> initMenuScript;
    platform::Handle<platform::SceneObject> facebookFriendsMenu;
    platform::Handle<ConnectionLostController> connectionLost;
    platform::Handle<platform::SceneObject> invitationDialog;
    platform::Handle<platform::Image> menuAvatarImage;
    platform::Handle<platform::Text> menuNameText;
    platform::Handle<platform::SceneObject> FacebookLinkButton;
    platform::Handle<platform::SceneObject> dialog;
    platform::Handle<platform::SceneObject> tablesCanvas;
    platform::Handle<platform::SceneObject> matchPlayerObject;
    platform::Handle<platform::SceneObject> MatchPlayersCanvas;
    platform::Handle<platform::SceneObject> backButtonMatchPlayers;
    platform::Handle<platform::Text> coinsTextMenu;
    platform::Handle<platform::Text> coinsTextShop;
};
