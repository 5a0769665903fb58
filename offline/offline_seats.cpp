// The offline table's seat set-up in the preference store.
#include "offline/offline_seats.h"

#include "platform/device.h"
#include "platform/prefs.h"

namespace offline {

// Seat settings live in the device's preference store under keys that end in the colour's number,
// and a stored name goes through cleanSeatName on every read, so callers get it trimmed and within
// the limit whatever was stored.
std::string seatNameKey(int colour) { return "OfflineSeatName" + std::to_string(colour); }
std::string seatBotKey(int colour) { return "OfflineSeatBot" + std::to_string(colour); }

bool seatIsBot(platform::Device& device, int colour) { return device.prefs().getInt(seatBotKey(colour)) == 1; }

std::string customSeatName(platform::Device& device, int colour) {
    return cleanSeatName(device.prefs().getString(seatNameKey(colour)));
}

std::string cleanSeatName(std::string_view typed) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < typed.size();) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        // The lead byte alone sets the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
        // byte such as 0x80 matches no pattern and advances by one.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > typed.size()) break;
        const bool control = c < 0x20 || c == 0x7f;
        if (!control && !(out.empty() && c == ' ')) {
            if (chars == kSeatNameLimit) break;
            out.append(typed.substr(i, len));
            ++chars;
        }
        i += len;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace offline
