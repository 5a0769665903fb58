// Room code, invitation message and grouped coin digits.
#include "online/lobby/room_keys.h"

#include <vector>

#include "online/lobby/decimal_text.h"
#include "platform/random.h"

namespace lobby {

// Builds and reads the short texts of private rooms. A room code is drawn as text, so leading
// zeros survive. invitationMessage joins the tag, the name and the already joined stake and code
// with semicolons, and parseInvitation takes such a text apart again, working from its end.
// groupedDigits stands apart and formats a coin amount.
std::string drawPrivateRoomCode(platform::RandomSource& random) {
    std::string code;
    for (int i = 0; i < 8; ++i) code += static_cast<char>('0' + random.range(0, 10));
    return code;
}

std::string invitationMessage(const std::string& senderName, const std::string& stakeAndCode) {
    return std::string(kInvitationTag) + ";" + senderName + ";" + stakeAndCode;
}

std::optional<Invitation> parseInvitation(const std::string& message, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<Invitation> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = message.find(';', from);
        fields.push_back(message.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    // Four fields are the least that hold a tag, a name, a stake and a code, so the indexing from
    // the end stays in range.
    if (fields.size() < 4) return refuse("too few fields");
    const std::string& code = fields.back();
    const std::string& stakeText = fields[fields.size() - 2];
    const auto stake = parseInt32(stakeText);
    if (!stake || *stake < 0) return refuse("the stake \"" + stakeText + "\" is not a number");
    bool digits = !code.empty() && code.size() <= 64;
    for (char c : code) digits = digits && c >= '0' && c <= '9';
    if (!digits) return refuse("the room code \"" + code + "\" is not a number");
    Invitation inv;
    // Puts back the semicolons that splitting took out of the name: "tag;Ann;Bob;500;01234567" has
    // five fields, so fields 1 and 2 rejoin as "Ann;Bob".
    for (std::size_t i = 1; i + 2 < fields.size(); ++i) inv.senderName += (i > 1 ? ";" : "") + fields[i];
    inv.stake = *stake;
    inv.roomCode = code;
    return inv;
}

std::string groupedDigits(long long value) {
    const bool negative = value < 0;
    // Through unsigned so that the lowest value has a magnitude too.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : value;
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: "20000" gets one at i =
        // 2. The i > 0 test keeps "500" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace lobby
