// PlayFabManager: the account and room manager. This header holds its record operations (the
// start grant of a new account and coin changes); the sign-in and room parts join it here.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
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
};
