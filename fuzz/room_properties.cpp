// Fuzz target: the match room's properties "fp" and "bt" as another device wrote them, and the
// bot-script reader itself. What is used is within its bounds; a property that is present but not
// used is named in the errors; a used bot script written back reads as the same script and writes
// the same text again. The matching key "m" of any choice names that choice alone.
#include "online/match/protocol/room_properties.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/support/check.h"
#include "online/lobby/decimal_text.h"

namespace {

using namespace protocol;

bool same(const BotScript& a, const BotScript& b) { return a.diceValues == b.diceValues && a.delays == b.delays; }

void checkScript(const BotScript& s) {
    FUZZ_CHECK(s.diceValues.size() == s.delays.size());
    FUZZ_CHECK(s.diceValues.size() <= static_cast<std::size_t>(kBotScriptLength));
    for (int v : s.diceValues) FUZZ_CHECK(v >= 1 && v <= 6);
    for (float d : s.delays) FUZZ_CHECK(d >= 0 && d <= kMaxBotDelaySeconds);
    const std::string written = writeBotScript(s);
    const auto again = readBotScript(written);
    FUZZ_CHECK(again && same(*again, s));
    FUZZ_CHECK(writeBotScript(*again) == written);
}

// Reads "m" back into its parts (the mode and type names are letters, the stake starts with a
// digit or '-'), so that two choices giving one key would show.
void checkMatchingKey(const uint8_t* data, std::size_t size) {
    if (size < 6) return;
    const auto mode = static_cast<MyGameMode>(data[0] % 3);
    const auto type = static_cast<MyGameType>(data[1] % 3);
    int32_t stake = 0;
    std::memcpy(&stake, data + 2, sizeof stake);
    const std::string key = matchingKey(mode, type, stake);
    const std::size_t digits = key.find_first_of("-0123456789");
    FUZZ_CHECK(digits != std::string::npos);
    FUZZ_CHECK(lobby::parseInt32(std::string_view(key).substr(digits)) == stake);
    const std::string_view names = std::string_view(key).substr(0, digits);
    const std::string_view modeName = toString(mode);
    FUZZ_CHECK(names.starts_with(modeName));
    FUZZ_CHECK(myGameModeFromName(modeName) == mode);
    FUZZ_CHECK(myGameTypeFromName(names.substr(modeName.size())) == type);
}

}  // namespace

// Input: byte 0 picks what "fp" and "bt" hold and the player count; bytes 1..4 the integer of
// either; the rest the bot-script text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    checkMatchingKey(data, size);
    const uint8_t shape = data[0];
    int32_t number = 0;
    std::memcpy(&number, data + 1, sizeof number);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);

    // The reader straight on the bytes.
    std::string why;
    if (const auto script = readBotScript(text, &why))
        checkScript(*script);
    else
        FUZZ_CHECK(!why.empty());

    platform::RoomProperties props;
    const bool hasFp = shape & 1, fpIsText = shape & 2, hasBt = shape & 4, btIsInt = shape & 8;
    const int playerCount = 1 + ((shape >> 4) & 3);
    if (hasFp) props[kFirstPlayerProperty] = fpIsText ? platform::RoomPropertyValue(text) : number;
    if (hasBt) props[kBotScriptProperty] = btIsInt ? platform::RoomPropertyValue(number) : text;
    if (shape & 64) props[kMatchKeyProperty] = text;

    const RoomStart start = readRoomStart(props, playerCount);
    FUZZ_CHECK(start.firstPlayerInGame >= 0 && start.firstPlayerInGame < playerCount);
    const bool fpUsed = hasFp && !fpIsText && number >= 0 && number < playerCount;
    FUZZ_CHECK(start.firstPlayerInGame == (fpUsed ? number : 0));
    const bool btUsed = hasBt && !btIsInt && readBotScript(text).has_value();
    FUZZ_CHECK(btUsed == !start.botScript.diceValues.empty());
    if (btUsed) checkScript(start.botScript);
    const std::size_t refused = (hasFp && !fpUsed ? 1 : 0) + (hasBt && !btUsed ? 1 : 0);
    FUZZ_CHECK(start.errors.size() == refused);
    return 0;
}
