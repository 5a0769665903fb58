// GameManager: the per-device shared state, its reset, and the fields scenarios inspect.
#include "online/lobby/game_manager.h"

#include "platform/device.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

// Gives access to one shared state object per device, resets its match part and publishes its
// fields by name. Instance and the registration at the end both go through of(), so scripts and
// the reflection side reach the same object for a device. Code that holds a device should pass it
// to of(), because Instance depends on which device is current at the moment of the call.
GameManager& GameManager::Instance() { return of(platform::Device::current()); }

GameManager& GameManager::of(platform::Device& device) { return device.global<GameManager>(); }

// Only what is listed here is reset. Turn flags such as isMyTurn and diceShot, the bot lists,
// privateRoomID, JoinedByID and roomOwner keep their values, so a caller that needs them fresh has
// to set them itself.
void GameManager::resetAllData() {
    gameSceneStarted = false;
    readyPlayersCount = 1;
    currentPlayersCount = 0;
    offlineMode = false;
    opponentDisconnected = false;
    // New vectors are assigned instead of clearing the old ones, because the slots must go on
    // existing: indexes 0 to 2 stay valid, and an empty id marks a free seat.
    opponentsIDs = std::vector<std::string>(opponentSlots);
    opponentsNames = std::vector<std::string>(opponentSlots);
    opponentsAvatars = std::vector<platform::PictureRef>(opponentSlots);
    opponentsPictures = std::vector<std::string>(opponentSlots);
    // The seats are shared pointers, so both this list and currentPlayer have to let go; either
    // one alone would keep a player object of the old match alive.
    playerObjects.clear();
    currentPlayer.reset();
    miniGame.reset();
}

// The names are plain strings, so renaming a member does not change what a lookup uses. Not every
// member is listed: chatClient, opponentsPictures, miniGame and the handles to the registered
// scripts, such as playfabManager, cannot be reached this way. A new field stays invisible to
// inspection until it is added here.
void GameManager::describe(platform::ClassBuilder<GameManager>& b) {
    b.field("myPlayerData", &GameManager::myPlayerData)
        .field("nameMy", &GameManager::nameMy)
        .field("avatarMy", &GameManager::avatarMy)
        .field("avatarMyUrl", &GameManager::avatarMyUrl)
        .field("facebookAvatar", &GameManager::facebookAvatar)
        .field("facebookIDMy", &GameManager::facebookIDMy)
        .field("LinkFbAccount", &GameManager::LinkFbAccount)
        .field("logged", &GameManager::logged)
        .field("invitationID", &GameManager::invitationID)
        .field("friendsIDForStatus", &GameManager::friendsIDForStatus)
        .field("friendsStatuses", &GameManager::friendsStatuses)
        .field("type", &GameManager::type)
        .field("mode", &GameManager::mode)
        .field("payoutCoins", &GameManager::payoutCoins)
        .field("dailyRewardCoins", &GameManager::dailyRewardCoins)
        .field("tableNumber", &GameManager::tableNumber)
        .field("requiredPlayers", &GameManager::requiredPlayers)
        .field("offlineMode", &GameManager::offlineMode)
        .field("privateRoomID", &GameManager::privateRoomID)
        .field("JoinedByID", &GameManager::JoinedByID)
        .field("playAgain", &GameManager::playAgain)
        .field("roomOwner", &GameManager::roomOwner)
        .field("currentPlayersCount", &GameManager::currentPlayersCount)
        .field("opponentsIDs", &GameManager::opponentsIDs)
        .field("opponentsNames", &GameManager::opponentsNames)
        .field("opponentsAvatars", &GameManager::opponentsAvatars)
        .field("avatarOpponent", &GameManager::avatarOpponent)
        .field("firstPlayerInGame", &GameManager::firstPlayerInGame)
        .field("opponentDisconnected", &GameManager::opponentDisconnected)
        .field("readyPlayersCount", &GameManager::readyPlayersCount)
        .field("gameSceneStarted", &GameManager::gameSceneStarted)
        .field("GameScene", &GameManager::GameScene)
        .field("playerObjects", &GameManager::playerObjects)
        .field("currentPlayer", &GameManager::currentPlayer)
        .field("myPlayerIndex", &GameManager::myPlayerIndex)
        .field("isMyTurn", &GameManager::isMyTurn)
        .field("diceShot", &GameManager::diceShot)
        .field("botDiceValues", &GameManager::botDiceValues)
        .field("botDelays", &GameManager::botDelays)
        .field("playerTime", &GameManager::playerTime)
        .field("needToKillOpponentToEnterHome", &GameManager::needToKillOpponentToEnterHome)
        .field("FacebookLinkButton", &GameManager::FacebookLinkButton)
        .field("facebookFriendsMenu", &GameManager::facebookFriendsMenu)
        .field("invitationDialog", &GameManager::invitationDialog)
        .field("dialog", &GameManager::dialog)
        .field("tablesCanvas", &GameManager::tablesCanvas)
        .field("matchPlayerObject", &GameManager::matchPlayerObject)
        .field("MatchPlayersCanvas", &GameManager::MatchPlayersCanvas)
        .field("backButtonMatchPlayers", &GameManager::backButtonMatchPlayers)
        .field("menuAvatarImage", &GameManager::menuAvatarImage)
        .field("menuNameText", &GameManager::menuNameText)
        .field("coinsTextMenu", &GameManager::coinsTextMenu)
        .field("coinsTextShop", &GameManager::coinsTextShop);
}

// Passing the accessor instead of an object lets the instance be found for whichever device is
// asked about.
LUDO_REGISTER_SHARED(GameManager, GameManager::of)
