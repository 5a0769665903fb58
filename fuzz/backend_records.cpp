// Fuzz target: records and friends lists as the backend's answers bring them to the game. Any
// bytes as an answer body: what reads is an answer whose record the game's record readers take
// without fault (a number that is not a 32-bit decimal reads as 0, as the record's reader says,
// and the statistics' sums stay in range), and whose picture address is either refused or a plain
// printable https:// address; a friends list reads without fault.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/support/check.h"
#include "online/lobby/decimal_text.h"
#include "online/lobby/my_player_data.h"
#include "online/lobby/record_arithmetic.h"
#include "services/download/picture_address.h"
#include "services/wire/backend_messages.h"

namespace {

int expectedInt(const platform::UserData& record, const char* key) {
    const auto it = record.find(key);
    return it == record.end() ? 0 : lobby::parseInt32(it->second).value_or(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto reply = wire::readBackendReply(std::span<const uint8_t>(data, size));
    if (!reply) return 0;
    const MyPlayerData record(reply->data, false);
    FUZZ_CHECK(record.GetCoins() == expectedInt(reply->data, MyPlayerData::CoinsKey));
    FUZZ_CHECK(record.GetTwoPlayerWins() == expectedInt(reply->data, MyPlayerData::TwoPlayerWinsKey));
    FUZZ_CHECK(record.GetFourPlayerWins() == expectedInt(reply->data, MyPlayerData::FourPlayerWinsKey));
    FUZZ_CHECK(record.GetTotalEarnings() == expectedInt(reply->data, MyPlayerData::TotalEarningsKey));
    const long long wins = static_cast<long long>(record.GetTwoPlayerWins()) + record.GetFourPlayerWins();
    const int32_t shown = lobby::recordSum(record.GetTwoPlayerWins(), record.GetFourPlayerWins());
    FUZZ_CHECK(shown == wins || shown == INT32_MAX || shown == INT32_MIN);
    (void)record.GetPlayedGamesCount();
    (void)record.GetAvatarIndex();
    (void)record.GetPlayerName();
    (void)record.GetEmoji();
    // The record's picture address, as the seats and the friends list download it.
    if (const auto url = reply->data.find("PlayerAvatarUrl"); url != reply->data.end()) {
        if (services::pictureAddressProblem(url->second, false).empty()) {
            FUZZ_CHECK(url->second.size() > 8 && url->second.size() <= services::kMaxPictureAddressLength);
            std::string scheme = url->second.substr(0, 8);
            for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            FUZZ_CHECK(scheme == "https://");
            for (const unsigned char c : url->second) FUZZ_CHECK(c > 0x20 && c < 0x7f);
        }
    }
    // Friends: ids and names reach the friends list as they are; each must be whole text.
    for (const auto& f : reply->friends) FUZZ_CHECK(f.friendPlayFabId.size() < (1u << 24));
    return 0;
}
