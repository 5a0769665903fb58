// MyPlayerData: reading a backend record's values and writing changed keys back.
#include "online/lobby/my_player_data.h"

#include <utility>

#include "online/lobby/built_in_avatars.h"
#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"

// Wraps a player's record of text values, turning them into numbers or texts on reading and
// sending changed keys to the backend. The getters go through readInt and readText, which settle
// what a missing record or key yields. Building the local player's own record also sets the avatar
// and name in GameManager, while other players' records leave it untouched.
MyPlayerData::MyPlayerData(platform::UserData map, bool isMine) : data(std::move(map)) {
    if (!isMine) return;
    GameManager& gm = GameManager::Instance();
    const std::string avatarIndex = GetAvatarIndex();
    if (avatarIndex == "fb") {
        // Takes the picture GameManager holds at this moment; one that arrives later is not picked
        // up here.
        gm.avatarMy = gm.facebookAvatar;
    } else {
        gm.avatarMy = lobby::builtInAvatar(lobby::parseInt32(avatarIndex).value_or(0));
    }
    gm.nameMy = GetPlayerName();
}

// The fallback applies only when no record is loaded. GetPlayedGamesCount can therefore tell "not
// loaded" (-1) from a loaded record without the key (0).
int MyPlayerData::readInt(const char* key, int whenNoRecord) const {
    if (!data) return whenNoRecord;
    const auto it = data->find(key);
    if (it == data->end()) return 0;
    return lobby::parseInt32(it->second).value_or(0);
}

// Here the fallback covers a missing record and a missing key alike, but a stored empty text is
// returned as it is.
std::string MyPlayerData::readText(const char* key, const char* whenAbsent) const {
    if (!data) return whenAbsent;
    const auto it = data->find(key);
    return it == data->end() ? std::string(whenAbsent) : it->second;
}

int MyPlayerData::GetCoins() const { return readInt(CoinsKey, 0); }
int MyPlayerData::GetTotalEarnings() const { return readInt(TotalEarningsKey, 0); }
int MyPlayerData::GetTwoPlayerWins() const { return readInt(TwoPlayerWinsKey, 0); }
int MyPlayerData::GetFourPlayerWins() const { return readInt(FourPlayerWinsKey, 0); }
int MyPlayerData::GetPlayedGamesCount() const { return readInt(GamesPlayedKey, -1); }
std::string MyPlayerData::GetAvatarIndex() const { return readText(AvatarIndexKey, ""); }
std::string MyPlayerData::GetChats() const { return readText(ChatsKey, ""); }
std::string MyPlayerData::GetEmoji() const { return readText(EmojiKey, "error"); }
std::string MyPlayerData::GetPlayerName() const { return readText(PlayerName, "Error"); }

// The local copy changes before the request is sent and is not rolled back if that fails. With
// Coins "100" held and Chats missing, writing Coins "150" and a Chats text changes Coins here,
// while both keys are sent.
void MyPlayerData::UpdateUserData(const platform::UserData& changed) {
    if (data) {
        for (const auto& [key, value] : changed) {
            const auto it = data->find(key);
            if (it != data->end()) it->second = value;
        }
    }
    platform::Backend* backend = platform::onlineServices().backend;
    if (!backend) {
        platform::debugLog("UpdateUserData failed: no backend service on this device");
        return;
    }
    // The callback captures nothing, so this object may be destroyed before the answer comes.
    backend->updateUserData(changed, platform::UserDataPermission::Public, [](const platform::ServiceStatus& status) {
        if (status.ok())
            platform::debugLog("UpdateUserData success");
        else
            platform::debugLog(std::string("UpdateUserData error: ") + platform::serviceErrorName(status.code) + ": " +
                               status.message);
    });
}
