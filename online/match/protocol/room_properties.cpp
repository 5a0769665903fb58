// The match room's custom properties: the lobby matching key, the first player and the bot script.
#include "online/match/protocol/room_properties.h"

#include "online/lobby/decimal_text.h"
#include "platform/random.h"

namespace protocol {

// Writes the properties of a new quick-game room and reads two of them back into a RoomStart. The
// writer stores the first player as int32_t and the script as a text, and readRoomStart accepts
// exactly those alternatives. An absent property silently keeps its default; one that is present
// but unusable keeps it too and adds a line to errors.
std::string matchingKey(MyGameMode mode, MyGameType type, int stake) {
    return std::string(toString(mode)) + std::string(toString(type)) + lobby::formatInt(stake);
}

int drawFirstPlayer(platform::RandomSource& random, int requiredPlayers) {
    // The upper bound is exclusive, so 2 players draw 0 or 1. Raising it to at least 1 keeps the
    // range from being empty when requiredPlayers is 0 or negative.
    return random.range(0, std::max(requiredPlayers, 1));
}

platform::RoomProperties quickGameRoomProperties(MyGameMode mode, MyGameType type, int stake, int requiredPlayers,
                                                 float playerTime, platform::RandomSource& random) {
    platform::RoomProperties props;
    props[kMatchKeyProperty] = matchingKey(mode, type, stake);
    // The script and the first player draw from the same random source, so swapping these steps
    // would change both for a given sequence.
    props[kBotScriptProperty] = generateBotScript(random, playerTime);
    props[kFirstPlayerProperty] = static_cast<int32_t>(drawFirstPlayer(random, requiredPlayers));
    return props;
}

std::vector<std::string> quickGameLobbyProperties() { return {kMatchKeyProperty, kVersionProperty}; }

RoomStart readRoomStart(const platform::RoomProperties& properties, int playerCount) {
    RoomStart start;
    if (const auto it = properties.find(kFirstPlayerProperty); it != properties.end()) {
        const int32_t* fp = std::get_if<int32_t>(&it->second);
        if (!fp)
            start.errors.push_back("room property \"fp\" is not an integer; player index 0 starts");
        else if (*fp < 0 || *fp >= playerCount)
            start.errors.push_back("room property \"fp\" " + lobby::formatInt(*fp) + " is not a player index 0 to " +
                                   lobby::formatInt(playerCount - 1) + "; player index 0 starts");
        else
            start.firstPlayerInGame = *fp;
    }
    if (const auto it = properties.find(kBotScriptProperty); it != properties.end()) {
        const std::string* text = std::get_if<std::string>(&it->second);
        std::string why;
        if (!text) {
            start.errors.push_back("room property \"bt\" is not a text; no bot script");
        } else if (auto script = readBotScript(*text, &why)) {
            start.botScript = std::move(*script);
        } else {
            start.errors.push_back("room property \"bt\" not used: " + why);
        }
    }
    return start;
}

}  // namespace protocol
