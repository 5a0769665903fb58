// The offline table's seats as the players set them up in the offline menu: a name of their own
// and whether the computer plays the seat, kept in the preference store by colour.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class Device;
}

namespace offline {

inline constexpr std::size_t kSeatNameLimit = 14;

std::string seatNameKey(int colour);  // "OfflineSeatName0" ... (text)
std::string seatBotKey(int colour);   // "OfflineSeatBot0" ... (1: the computer plays the seat)

bool seatIsBot(platform::Device& device, int colour);
// The name the players gave the seat ("" when none).
std::string customSeatName(platform::Device& device, int colour);
// A typed name made fit to keep: spaces trimmed, control characters dropped, at most
// kSeatNameLimit characters (whole UTF-8 characters).
std::string cleanSeatName(std::string_view typed);

}  // namespace offline
