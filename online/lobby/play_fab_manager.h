// PlayFabManager: the account and room manager. This header holds its record operations (the
// start grant of a new account and coin changes); the sign-in and room parts join it here.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/rooms.h"
#include "platform/script.h"

class PlayFabManager : public platform::Script {
    LUDO_SCRIPT(PlayFabManager)
public:
    static void describe(platform::ClassBuilder<PlayFabManager>& b);

    // --- player records (they act on GameManager::Instance().myPlayerData; no instance needed) ---

    // The record a new account starts with: "TitleFirstLogin" "1", "Coins" initCoinsCountGuest or
    // initCoinsCountFacebook, "TotalEarnings", "GamesPlayed", "TwoPlayerWins", "FourPlayerWins" "0",
    // "AvatarIndex" "0" or "fb", "Chats" and "Emoji" "", "FortuneWheelLastFreeTime" now in ticks.
    static platform::UserData initialAccountData(bool isSocial);
    // Writes initialAccountData(isSocial) through UpdateUserData.
    static void setInitNewAccountData(bool isSocial);
    // Reads the account's record; when it has no "TitleFirstLogin" yet, writes the initial record
    // (an account made by another title thereby gets the start grant once). A failed read is logged
    // and writes nothing.
    static void CheckIfFirstTitleLogin(const std::string& id, bool isSocial);
    // Stores "Coins" = the current balance + amount (negative for purchases) through UpdateUserData.
    static void addCoinsRequest(int amount);

    // ===== rooms, matchmaking and invitations (play_fab_manager_rooms.cpp, _invitations.cpp) =====
    // The manager hears the room and chat services from its creation step to its destruction.
    PlayFabManager();
    ~PlayFabManager() override;
    void awake() override;
    void update() override;  // services the chat connection
    void onDestroy() override;
    void subscribeRoomEvents();
    void unsubscribeRoomEvents();

    bool isInMaster = false;  // the room service reached its master server
    bool isInLobby = false;   // ... and its lobby; every room attempt waits for both
    bool roomOwner = false;   // this device created the room it is in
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
    // Sends a private-game invitation (stakeAndCode: the stake in decimal, ";" and the room code).
    void challengeFriend(const std::string& friendId, const std::string& stakeAndCode);
    // Leaves the current room, then joins the invitation's room once the master server is reached.
    void leaveRoomThenJoinInvitation();

private:
    struct RoomEvents;
    friend struct RoomEvents;
    void OnConnectedToMaster();
    void OnJoinedLobby();
    void OnLeftLobby();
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
    void OnPrivateMessage(const std::string& sender, const std::string& message);
    // Reads a seat's record and fills the seat by the record rule.
    void readOpponentRecord(int slot, const std::string& playerId);
    void closeAndHideRoom();
    platform::Routine waitForMasterAndLobby();

    std::unique_ptr<RoomEvents> roomEvents_;
    bool createdThisRoom_ = false;
    bool joinInvitationAfterLeave_ = false;
};
