// MatchLog: recording a room's match.
#include "services/rooms/match_log.h"

namespace services {

bool MatchLog::room() {
    if (entries_.size() < max_) return true;
    truncated_ = true;
    return false;
}

void MatchLog::event(const std::string& sender, int actor, uint8_t code, const platform::EventContent& content,
                     double at) {
    if (room()) entries_.push_back({false, code, content, sender, actor, at});
}

void MatchLog::departure(const std::string& player, int actor, double at) {
    if (room()) entries_.push_back({true, 0, {}, player, actor, at});
}

std::size_t MatchLog::bytes() const {
    std::size_t n = entries_.capacity() * sizeof(rules::LogEntry);
    for (const auto& e : entries_) {
        n += e.sender.capacity() > 15 ? e.sender.capacity() : 0;
        if (const auto* t = std::get_if<std::string>(&e.content); t && t->capacity() > 15) n += t->capacity();
    }
    return n;
}

}  // namespace services
