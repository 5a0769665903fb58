// PlayFabManager: the account and room manager. This header holds its record operations (the
// start grant of a new account and coin changes); the sign-in and room parts join it here.
#pragma once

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
};
