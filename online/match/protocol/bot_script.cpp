// The bot script: drawing it, writing it into the room property, and reading a received one.
#include "online/match/protocol/bot_script.h"

#include <algorithm>

#include "online/lobby/decimal_text.h"
#include "online/match/protocol/field_text.h"
#include "platform/random.h"

namespace protocol {

namespace {
// Draws a bot script, writes it as text and reads such text back. Writer and reader share the
// separators, so a change to the text form has to be made in both. The reader checks size, then
// structure, then each value, and returns a script only when everything has passed.
constexpr char kListSeparator = ',';

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

// The two bounds meet at a turn time of 12, where both are 1.5. At 20 they are 2 and 2.5; at 10
// they would be 1.5 and 1.25.
float botDelayMin(float playerTime) { return std::max(playerTime / 10.0f, 1.5f); }
float botDelayMax(float playerTime) { return playerTime * 0.125f; }

BotScript drawBotScript(platform::RandomSource& random, float playerTime) {
    BotScript script;
    script.diceValues.reserve(kBotScriptLength);
    script.delays.reserve(kBotScriptLength);
    // The upper end of the integer range is exclusive, so 7 lets a six be drawn.
    for (int i = 0; i < kBotScriptLength; ++i) script.diceValues.push_back(random.range(1, 7));
    // A short turn time puts the lower bound above the upper one; the delay is then the lower bound.
    const float lo = botDelayMin(playerTime);
    const float hi = std::max(lo, botDelayMax(playerTime));
    for (int i = 0; i < kBotScriptLength; ++i) script.delays.push_back(random.range(lo, hi));
    return script;
}

std::string writeBotScript(const BotScript& script) {
    std::string out;
    for (std::size_t i = 0; i < script.diceValues.size(); ++i) {
        // Separators go only between values, so throws 3 and 6 become "3,6" with nothing trailing.
        if (i > 0) out += kListSeparator;
        out += lobby::formatInt(script.diceValues[i]);
    }
    out += kFieldSeparator;
    for (std::size_t i = 0; i < script.delays.size(); ++i) {
        if (i > 0) out += kListSeparator;
        out += lobby::formatDecimalReal(script.delays[i]);
    }
    return out;
}

std::string generateBotScript(platform::RandomSource& random, float playerTime) {
    return writeBotScript(drawBotScript(random, playerTime));
}

std::optional<BotScript> readBotScript(std::string_view text, std::string* error) {
    // Tested before splitting, so an oversized text costs no parsing.
    if (text.size() > kMaxBotScriptBytes) {
        fail(error, "a bot script is at most " + std::to_string(kMaxBotScriptBytes) + " bytes");
        return std::nullopt;
    }
    const auto parts = splitFields(text);
    if (parts.size() != 2) {
        fail(error, "a bot script is two lists joined by one \";\"");
        return std::nullopt;
    }
    const auto throws = splitFields(parts[0], kListSeparator);
    const auto delays = splitFields(parts[1], kListSeparator);
    // Equal lengths give each throw a delay at the same position. Fewer than the full number of
    // pairs is accepted.
    if (throws.size() != delays.size() || throws.size() > static_cast<std::size_t>(kBotScriptLength)) {
        fail(error, "a bot script has as many throws as delays, at most " + std::to_string(kBotScriptLength) +
                        " of each (got " + std::to_string(throws.size()) + " and " + std::to_string(delays.size()) +
                        ")");
        return std::nullopt;
    }
    BotScript script;
    for (std::size_t i = 0; i < throws.size(); ++i) {
        const auto v = lobby::parseInt32(throws[i]);
        // The parse result is tested first, because the range checks read its value.
        if (!v || *v < 1 || *v > 6) {
            fail(error, "bot throw " + std::to_string(i) + " is not a die value 1 to 6");
            return std::nullopt;
        }
        script.diceValues.push_back(*v);
    }
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const auto d = lobby::parseDecimalReal(delays[i]);
        // Both ends are allowed, so a delay of 0 passes. The value is narrowed to float only after
        // this check.
        if (!d || *d < 0 || *d > kMaxBotDelaySeconds) {
            fail(error, "bot delay " + std::to_string(i) + " is not a number of seconds from 0 to " +
                            lobby::formatInt(static_cast<long long>(kMaxBotDelaySeconds)));
            return std::nullopt;
        }
        script.delays.push_back(static_cast<float>(*d));
    }
    return script;
}

}  // namespace protocol
