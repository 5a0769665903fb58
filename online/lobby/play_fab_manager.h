// PlayFabManager: the account and room manager. This header holds its record operations (the
// start grant of a new account and coin changes); the sign-in and room parts join it here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/rooms.h"
#include "platform/script.h"

class PlayFabManager : public platform::Script {
    LUDO_SCRIPT(PlayFabManager)
public:
    static void describe(platform::ClassBuilder<PlayFabManager>& b);

    // --- player records (they act on GameManager::Instance().myPlayerData; no instance needed) ---

    // The record a new account starts with: "TitleFirstLogin" "1", "TotalEarnings", "GamesPlayed",
    // "TwoPlayerWins", "FourPlayerWins" "0", "AvatarIndex" "0" or "fb", "Chats" and "Emoji" "",
    // "FortuneWheelLastFreeTime" now in ticks. Its "Coins" (initCoinsCountGuest or
    // initCoinsCountFacebook) are the backend's start grant, paid when the account signs in first.
    static platform::UserData initialAccountData(bool isSocial);
    // Writes initialAccountData(isSocial) through UpdateUserData.
    static void setInitNewAccountData(bool isSocial);
    // Reads the account's record; when it has no "TitleFirstLogin" yet, writes the initial record.
    // A failed read is logged and writes nothing.
    static void CheckIfFirstTitleLogin(const std::string& id, bool isSocial);
    // Asks the backend for a coin transaction (the service fixes its amount); the local record takes
    // the balance it answers with.
    static void addCoinsRequest(const platform::CoinRequest& request);

    // --- sign-in (play_fab_manager_login.cpp): guest, social and e-mail accounts, the room-service
    // token, loading the own record and the way to "MenuScene", switching user ---

    std::string PlayFabId;
    std::string authToken;  // the last room-service token; never logged
    bool isInMaster = false;
    bool isInLobby = false;
    // The start scene's e-mail dialogs are found by name when needed (the manager outlives them):
    // "loginEmailDialog" with the fields "loginEmail", "loginPassword" and the text
    // "loginInvalidCredentials"; "registerDialog" with "registerEmail", "registerPassword",
    // "registerNickname" and "registerErrorText"; "forgetPasswordDialog" with "forgetPasswordEmail"
    // and "forgetPasswordInfoText".

    // The first manager keeps itself alive and registers with GameManager; a copy brought by a
    // later scene removes itself.
    void awake() override;
    void start() override;
    void onDestroy() override;

    void Login();
    void LoginWithFacebook();
    void LinkFacebookAccount();
    void LoginWithEmailAccount();
    void RegisterNewAccountWithID();
    void resetPassword();
    void GetPhotonToken();
    void getPlayerDataRequest();
    platform::Routine loadSceneMenu();
    void switchUser();
    // The menu's switch user: deletes every preference but the privacy consent, then switchUser().
    void switchUserKeepingConsent();

    // "Guest" and six digits, each drawn from 0 to 8.
    static std::string newGuestName();
    // The sign-in fields and operations of the class description.
    static void describeSignIn(platform::ClassBuilder<PlayFabManager>& b);

private:
    struct RoomWatch;
    void signedIn(const std::string& id);
    void showConnectionLost();
    void hideLoginPanel();
    // Reads the record: its "PlayerName" becomes nameMy, or nameMy is written there (with
    // `alsoWhenNoName`); then the login panel goes and the room-service token is requested.
    void nameFromRecordThenToken(const std::string& id, platform::UserData alsoWhenNoName);
    bool duplicate_ = false;
    std::shared_ptr<RoomWatch> roomWatch_;
    // --- end of sign-in ---

public:
    // ===== rooms, matchmaking and invitations (play_fab_manager_rooms.cpp, _invitations.cpp) =====
    // The manager hears the room and chat services from its creation step to its destruction.
    // awake() and onDestroy() of the sign-in part subscribe and unsubscribe; every room attempt
    // waits for isInMaster and isInLobby.
    PlayFabManager();
    ~PlayFabManager() override;
    void update() override;  // services the chat connection
    void subscribeRoomEvents();
    void unsubscribeRoomEvents();

    bool roomOwner = false;  // this device created the room it is in
    bool imReady = false;
    bool opponentReady = false;
    // Set when a bot takes a seat (the waiting room's picture strip stops on it).
    static bool& stopMatch();

    // The quick-game entry: opens the waiting room and joins or creates a room for the current
    // mode, type and stake.
    void startRandomGame();
    void JoinRoomAndStartGame();
    platform::Routine TryToJoinRandomRoom(platform::RoomProperties filter);
    platform::Routine TryToCreateGameAfterFailedToJoinRandom(platform::RoomOptions options);
    // Creates a private room under a new eight-digit code, with "pc" = the stake.
    void CreatePrivateRoom();
    // Looks the code up in the lobby's room list: none shows `failedDialog` (when given); found
    // takes the room's "pc" as the stake and joins when the balance covers it. True when found.
    bool JoinPrivateRoomByCode(const std::string& code, platform::SceneObject* failedDialog);
    // A room entered by its code: true when the balance covers its stake, else the room is left
    // and the too-few-coins dialog shown.
    bool checkStakeOfRoomJoinedByCode(const platform::RoomState& room);
    // Joins the private room `code` by name (an accepted invitation).
    void JoinRoomByName(const std::string& code);
    int GetFirstFreeSlot() const;
    void getOpponentData(const platform::UserData& record, int slot, bool isSocial, int avatarIndex,
                         const std::string& playerId);
    void WaitForNewPlayer();
    void StartGameWithBots();
    void LoadBots();
    void AddBots();
    platform::Routine AddBot(int slot);
    void StartGame();
    void startGameScene();
    void LoadGameScene();
    // After a sign-in: a match this device was playing when its app ended is asked back from the
    // room service (the seat of a player away is given back); on success the match scene opens
    // and plays the match so far, on failure the note of that match is dropped.
    void rejoinLiveMatch();
    // Sends a private-game invitation (stakeAndCode: the stake in decimal, ";" and the room code).
    void challengeFriend(const std::string& friendId, const std::string& stakeAndCode);
    // Leaves the current room, then joins the invitation's room once the master server is reached.
    void leaveRoomThenJoinInvitation();
    // A private chat message from `sender`: an invitation opens the invitation dialog; a malformed
    // one is logged and changes nothing.
    void OnPrivateMessage(const std::string& sender, const std::string& message);

private:
    struct RoomEvents;
    friend struct RoomEvents;
    void OnConnectedToMaster();
    void OnCreatedRoom();
    void OnCreateRoomFailed(const platform::ServiceStatus& status);
    void OnJoinedRoom();
    void OnJoinRoomFailed(const platform::ServiceStatus& status);
    void OnJoinRandomFailed(const platform::ServiceStatus& status);
    void OnLeftRoom();
    void OnPlayerEnteredRoom(const platform::RoomPlayer& player);
    void OnPlayerLeftRoom(const platform::RoomPlayer& player);
    void OnMasterClientSwitched(const platform::RoomPlayer& newMaster);
    void OnEvent(const platform::RoomEvent& event);
    // Reads a seat's record and fills the seat by the record rule.
    void readOpponentRecord(int slot, const std::string& playerId);
    void closeAndHideRoom();
    platform::Routine waitForMasterAndLobby();
    // The seat was given back: the match's setup as matchmaking had left it, then its scene.
    void rejoined(const platform::RoomState& room);
    // An opponent's picture as the match's note keeps it (GameManager::opponentsPictures).
    void showPictureAgain(int slot, const std::string& source);

    int rejoinTries_ = 0;

    std::unique_ptr<RoomEvents> roomEvents_;
    bool createdThisRoom_ = false;
    bool joiningByCode_ = false;  // a join by a typed code waits to learn the room's stake
    bool joinInvitationAfterLeave_ = false;
    // A room attempt left the room it found the client in: the attempt outlives that leave.
    bool leavingForNextRoom_ = false;
    std::vector<platform::RoutineId> botArrivals_;
};
