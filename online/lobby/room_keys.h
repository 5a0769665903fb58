// The texts that private rooms and invitations carry: the private-room code,
// the private-game invitation message, and the coin balance as the menu shows it.
#pragma once

#include <optional>
#include <string>

namespace platform {
class RandomSource;
}

namespace lobby {

// Eight decimal digits, each drawn uniformly (a code may start with 0).
std::string drawPrivateRoomCode(platform::RandomSource& random);

inline constexpr const char* kInvitationTag = "INVITE_TO_PLAY_PRIVATE";

// "INVITE_TO_PLAY_PRIVATE;" + name + ";" + stakeAndCode (the stake in decimal, ";" and the code).
std::string invitationMessage(const std::string& senderName, const std::string& stakeAndCode);

struct Invitation {
    std::string senderName;
    int stake = 0;
    std::string roomCode;
};

// Reads an invitation. The message has no escaping, so the stake and the code are read from the end
// and whatever lies between the tag and them is the name (a name may hold ";"). None, with `why`
// saying what is wrong, when there are too few fields or the stake or the code is not a number.
std::optional<Invitation> parseInvitation(const std::string& message, std::string* why = nullptr);

// "0" for 0, otherwise the digits in groups of three separated by spaces ("20 000", "-1 500").
std::string groupedDigits(long long value);

}  // namespace lobby
