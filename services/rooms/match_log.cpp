// MatchLog: recording a room's match.
#include "services/rooms/match_log.h"

namespace services {

// Appends events and departures to one list, each first asking for room by its estimated size: the
// entry plus its texts. The first refusal sets truncated_, which refuses all later entries, so the
// log stays a gapless beginning of the match.
bool MatchLog::room(std::size_t bytes) {
    // Filling maxBytes_ exactly is still accepted.
    if (truncated_ || entries_.size() >= max_ || bytes_ + bytes > maxBytes_) {
        truncated_ = true;
        return false;
    }
    bytes_ += bytes;
    return true;
}

void MatchLog::event(const std::string& sender, int actor, uint8_t code, const platform::EventContent& content,
                     double at) {
    const auto* text = std::get_if<std::string>(&content);
    if (room(sizeof(rules::LogEntry) + sender.size() + (text ? text->size() : 0)))
        entries_.push_back({false, code, content, sender, actor, at});
}

void MatchLog::departure(const std::string& player, int actor, double at) {
    if (room(sizeof(rules::LogEntry) + player.size())) entries_.push_back({true, 0, {}, player, actor, at});
}

}  // namespace services
