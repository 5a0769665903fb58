/*
 * Turns repeated failures of a key into growing waits; nothing here locks, so one object must not
 * be used from several threads at once.
 */
#include "server/failure_backoff.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {
double seconds(FailureBackoff::Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

bool FailureBackoff::forgotten(const Entry& e, Clock::time_point now) const {
    // Both tests matter: a wait longer than forgetSeconds must run out before its count is
    // dropped.
    return now >= e.until && seconds(now - e.last) > limits_.forgetSeconds;
}

double FailureBackoff::waitFor(const std::string& key, Clock::time_point now) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || now >= it->second.until) return 0;
    return seconds(it->second.until - now);
}

int FailureBackoff::failures(const std::string& key, Clock::time_point now) const {
    const auto it = entries_.find(key);
    return it == entries_.end() || forgotten(it->second, now) ? 0 : it->second.failures;
}

double FailureBackoff::failed(const std::string& key, Clock::time_point now) {
    // Keys still waiting survive the sweep, so a flood of new keys cannot end a wait.
    if (entries_.size() >= kMaxKeys && !entries_.count(key))
        std::erase_if(entries_, [&](const auto& e) { return now >= e.second.until; });
    Entry& e = entries_[key];
    if (forgotten(e, now)) e = Entry{};
    ++e.failures;
    e.last = now;
    const int past = e.failures - limits_.freeFailures;
    if (past <= 0) return 0;
    // With the default limits the 11th failure waits 1 s, the 14th 8 s and the 20th 300 s, where
    // doubling alone would give 512.
    const double wait =
        std::min(limits_.longestWaitSeconds, limits_.firstWaitSeconds * std::ldexp(1.0, std::min(past - 1, 30)));
    e.until = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    return wait;
}

}  // namespace server
