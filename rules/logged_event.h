// One entry of a match's log as the room service keeps it (an event it passed on, or a player's
// departure), and its text form inside a LoggedEvent: "code;kind;sender;actor;content", where kind
// is n (no content), i (an integer), t (a text) or d (the sender left the room; code and content 0).
// The sender is empty and the actor 0 for the service's own events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/rooms.h"

namespace rules {

struct LogEntry {
    bool departure = false;
    uint8_t code = 0;
    platform::EventContent content;
    std::string sender;  // the player's id (ids never hold ";")
    int actor = 0;       // the sender's actor number in the room
    double at = 0;       // service seconds
};

std::string packLogEntry(const LogEntry& entry);
// Nothing for a text that is not one (a bad kind, a code or actor out of range, a field missing).
std::optional<LogEntry> unpackLogEntry(const std::string& text);

}  // namespace rules
