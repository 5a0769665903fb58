// The custom properties of a match room: "m" (the lobby matching key), "fp" (first player) and
// "bt" (the bot script), with their writers and readers.
#pragma once

#include <string>
#include <vector>

#include "online/lobby/game_choice.h"
#include "online/match/protocol/bot_script.h"
#include "platform/rooms.h"

namespace platform {
class RandomSource;
}

namespace protocol {

inline constexpr const char* kMatchKeyProperty = "m";
inline constexpr const char* kFirstPlayerProperty = "fp";
inline constexpr const char* kBotScriptProperty = "bt";
inline constexpr const char* kVersionProperty = "v";  // listed in the lobby, never set

// Mode name, type name and stake in decimal, with no separator: "ClassicTwoPlayer500".
std::string matchingKey(MyGameMode mode, MyGameType type, int stake);

// A uniformly random first player index, 0 .. requiredPlayers - 1.
int drawFirstPlayer(platform::RandomSource& random, int requiredPlayers);

// The properties of a new quick-game room: "m", "bt" (a new bot script for `playerTime`) and "fp".
platform::RoomProperties quickGameRoomProperties(MyGameMode mode, MyGameType type, int stake, int requiredPlayers,
                                                 float playerTime, platform::RandomSource& random);
// The keys the lobby lists for a quick-game room: "m" and "v".
std::vector<std::string> quickGameLobbyProperties();

// What a device takes from the room it entered.
struct RoomStart {
    int firstPlayerInGame = 0;        // "fp", or 0 without it
    BotScript botScript;              // "bt", or empty lists without it
    std::vector<std::string> errors;  // why a present property was not used (for the log)
};
// Reads "fp" and "bt". A property of the wrong kind, an "fp" outside 0 .. playerCount - 1 or a
// malformed "bt" is not used (as if absent) and named in `errors`.
RoomStart readRoomStart(const platform::RoomProperties& properties, int playerCount);

}  // namespace protocol
