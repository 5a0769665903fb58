// The bot script of a quick-game room: the pre-drawn throws and thinking delays every device plays
// its bots from. Text form: throws joined by ",", then ";", then delays joined by ",".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class RandomSource;
}

namespace protocol {

inline constexpr int kBotScriptLength = 100;             // throws written, and delays written
inline constexpr float kMaxBotDelaySeconds = 60;         // a longer delay in a received script is refused
inline constexpr std::size_t kMaxBotScriptBytes = 4096;  // a written script is about 1.2 KB

struct BotScript {
    std::vector<int> diceValues;  // each 1..6
    std::vector<float> delays;    // seconds
};

// The delay bounds for a turn time: [max(playerTime / 10, 1.5), playerTime * 0.125].
float botDelayMin(float playerTime);
float botDelayMax(float playerTime);

// 100 throws uniform in 1..6 and 100 delays uniform within the bounds, from `random`.
BotScript drawBotScript(platform::RandomSource& random, float playerTime);
std::string writeBotScript(const BotScript& script);
// drawBotScript then writeBotScript.
std::string generateBotScript(platform::RandomSource& random, float playerTime);

// Parses a received script. None (with `error` saying why) unless it is at most kMaxBotScriptBytes
// long and holds two lists of equal length, at most kBotScriptLength each, of throws 1..6 and
// delays 0..kMaxBotDelaySeconds.
std::optional<BotScript> readBotScript(std::string_view text, std::string* error = nullptr);

}  // namespace protocol
