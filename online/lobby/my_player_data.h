// MyPlayerData: one player's backend record (key -> text) with its keys, readers and the write.
#pragma once

#include <optional>
#include <string>

#include "platform/backend.h"

class MyPlayerData {
public:
    // The record's keys (the values are decimal texts unless said otherwise).
    static constexpr const char* TitleFirstLoginKey = "TitleFirstLogin";  // "1" once initialised
    static constexpr const char* CoinsKey = "Coins";
    static constexpr const char* TotalEarningsKey = "TotalEarnings";
    static constexpr const char* GamesPlayedKey = "GamesPlayed";
    static constexpr const char* TwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr const char* FourPlayerWinsKey = "FourPlayerWins";
    static constexpr const char* AvatarIndexKey = "AvatarIndex";  // built-in avatar index, or "fb"
    static constexpr const char* ChatsKey = "Chats";
    static constexpr const char* EmojiKey = "Emoji";
    static constexpr const char* FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";  // 100 ns ticks
    static constexpr const char* PlayerName = "PlayerName";

    // No record loaded (GetPlayedGamesCount() is -1).
    MyPlayerData() = default;
    // Wraps a record. isMine: it is the local player's own record, so the local avatar and name
    // (GameManager avatarMy, nameMy) are set from it: "fb" takes facebookAvatar, anything else the
    // built-in avatar of that index (avatar 0 when missing, unreadable or out of range).
    MyPlayerData(platform::UserData map, bool isMine);

    // The record as received; none when no record is loaded.
    std::optional<platform::UserData> data;

    bool hasData() const { return data.has_value(); }

    // Integer readers: the stored decimal value; 0 for no record, a missing key or an unreadable
    // number.
    int GetCoins() const;
    int GetTotalEarnings() const;
    int GetTwoPlayerWins() const;
    int GetFourPlayerWins() const;
    // As above, but -1 when no record is loaded.
    int GetPlayedGamesCount() const;
    // Text readers: the stored text; "" when absent unless said otherwise.
    std::string GetAvatarIndex() const;
    std::string GetChats() const;
    std::string GetEmoji() const;       // "error" when absent
    std::string GetPlayerName() const;  // "Error" when absent

    // Writes `changed` to the signed-in player's backend record with public permission. Keys that
    // this local copy already holds take the new values at once; keys it lacks are not added (they
    // appear with the next read of the record). Completion and failure are only logged.
    void UpdateUserData(const platform::UserData& changed);

private:
    int readInt(const char* key, int whenNoRecord) const;
    std::string readText(const char* key, const char* whenAbsent) const;
};
