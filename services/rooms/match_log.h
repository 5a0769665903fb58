// MatchLog: a live room's match as the room service passed it on, in order: every event it
// relayed or raised to everyone, and every departure. A player who comes back into the match is
// sent it, and a finished match's log is what a replay plays. Bounded: past maxEntries entries or
// maxBytes bytes it stops recording and says so (truncated).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/rooms.h"
#include "rules/logged_event.h"

namespace services {

class MatchLog {
public:
    // A whole match of four players takes about 1 500 entries of about 100 bytes.
    static constexpr std::size_t kMaxEntries = 20000;
    static constexpr std::size_t kMaxBytes = std::size_t{2} << 20;

    explicit MatchLog(std::size_t maxEntries = kMaxEntries, std::size_t maxBytes = kMaxBytes)
        : max_(maxEntries), maxBytes_(maxBytes) {}

    void event(const std::string& sender, int actor, uint8_t code, const platform::EventContent& content, double at);
    void departure(const std::string& player, int actor, double at);

    const std::vector<rules::LogEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    // Entries were dropped past the bound: the log is not the whole match.
    bool truncated() const { return truncated_; }
    // Bytes held (entries and their texts), for the memory a live match costs.
    std::size_t bytes() const { return bytes_; }

private:
    bool room(std::size_t bytes);

    std::size_t max_, maxBytes_;
    std::size_t bytes_ = 0;
    std::vector<rules::LogEntry> entries_;
    bool truncated_ = false;
};

}  // namespace services
