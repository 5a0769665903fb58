// PlayFabManager's record operations: the first record of a new account and coin transactions.
#include <algorithm>
#include <cstdint>

#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/local_ticks.h"
#include "online/lobby/my_player_data.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"
#include "shop/balance_change.h"

// Seeds the record of a new account and passes coin requests on to the shop.
// CheckIfFirstTitleLogin reads the account's stored record and, when the first-login key is
// absent, has setInitNewAccountData send the starting values built here. The avatar value "fb"
// marks a social account, which the room code takes as leave to show the account's own picture;
// other accounts start with built-in picture 0.
platform::UserData PlayFabManager::initialAccountData(bool isSocial) {
    return {
        {MyPlayerData::TitleFirstLoginKey, "1"},
        {MyPlayerData::TotalEarningsKey, "0"},
        {MyPlayerData::GamesPlayedKey, "0"},
        {MyPlayerData::TwoPlayerWinsKey, "0"},
        {MyPlayerData::FourPlayerWinsKey, "0"},
        {MyPlayerData::AvatarIndexKey, isSocial ? "fb" : "0"},
        {MyPlayerData::ChatsKey, ""},
        {MyPlayerData::EmojiKey, ""},
        {MyPlayerData::FortuneWheelLastFreeKey, lobby::formatInt(lobby::localTicksNow())},
    };
}

void PlayFabManager::setInitNewAccountData(bool isSocial) {
    GameManager::Instance().myPlayerData.UpdateUserData(initialAccountData(isSocial));
}

void PlayFabManager::CheckIfFirstTitleLogin(const std::string& id, bool isSocial) {
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        platform::debugLog("CheckIfFirstTitleLogin failed: no backend service on this device");
        return;
    }
    // The answer arrives later, so the callback carries only isSocial and needs no manager
    // instance.
    backend->getUserData(id, [isSocial](const platform::UserDataResult& result) {
        // A failed read must not pass for a missing key: the zero totals would then be sent for an
        // account that may already have played.
        if (!result.status.ok()) {
            platform::debugLog(std::string("CheckIfFirstTitleLogin error: ") +
                               platform::serviceErrorName(result.status.code) + ": " + result.status.message);
            return;
        }
        if (result.data.contains(MyPlayerData::TitleFirstLoginKey)) return;
        setInitNewAccountData(isSocial);
    });
}

void PlayFabManager::addCoinsRequest(const platform::CoinRequest& request) {
    shop::changeBalance(platform::Device::current(), request, 0, nullptr);
}
