// Dice that every device can check: the room service draws a secret seed when a room is made and
// publishes only its SHA-256 digest; each player's device adds a seed of its own before the first
// throw; a human's k-th throw is HMAC-SHA256 of the room, the players' seeds, the player and k under
// the secret seed, read without modulo bias; the bots' die values come from the secret seed alone.
// When the match is over the service reveals the secret seed and every device recomputes each throw.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

inline constexpr std::size_t kSecretSeedBytes = 32;
inline constexpr std::size_t kClientSeedBytes = 16;
inline constexpr int kBotDieValues = 100;

// Bytes from the system's secure source, as lower-case hex.
std::string randomSeedHex(std::size_t bytes);
std::string toHex(std::string_view bytes);
// The bytes of a hex text; none for odd length or a character that is not a hex digit.
std::optional<std::string> fromHex(std::string_view hex);
bool isSeedHex(std::string_view hex, std::size_t minBytes, std::size_t maxBytes);

// SHA-256 of any bytes, as lower-case hex.
std::string sha256Hex(std::string_view bytes);
// SHA-256 of the seed's bytes, as hex: what the service publishes before the match.
std::string commitmentOf(std::string_view secretSeedHex);

// The players' seeds by player id, written as the throws read them: "id:seed," in id order.
std::string seedsText(const std::map<std::string, std::string>& seedsById);

// Throw k (0-based) of player `playerId`: 1..6.
int drawnThrow(std::string_view secretSeedHex, std::string_view room, std::string_view seedsText,
               std::string_view playerId, int k);
// The room's bot die values (the first list of its bot script).
std::vector<int> botDieValues(std::string_view secretSeedHex, std::string_view room, int count = kBotDieValues);

// One human throw as a device saw it.
struct SeenThrow {
    std::string playerId;
    int k = 0;
    int value = 0;
};

// What a device makes of the revealed seed: "" when everything matches, else the first fault.
struct DiceCheck {
    bool verified = false;
    std::string fault;     // empty when verified
    int faultyThrow = -1;  // index into `throws` of the first throw that does not match, or -1
};
DiceCheck checkMatchDice(std::string_view revealedSeedHex, std::string_view commitment, std::string_view room,
                         std::string_view seedsText, const std::vector<SeenThrow>& throws,
                         const std::vector<int>& botValues);

}  // namespace rules
