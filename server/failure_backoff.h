// Failures counted per key (an account, an address, a session): the first few within a while cost
// nothing, each one past them shuts the key out for a wait that doubles up to a ceiling, and a key
// that stays quiet long enough starts afresh. Guessing by many tries then runs at a crawl while an
// honest slip of the finger goes unnoticed.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace server {

struct BackoffLimits {
    int freeFailures = 10;        // failures that cost no wait
    double firstWaitSeconds = 1;  // the wait after the first failure past them; it doubles after each next one
    double longestWaitSeconds = 300;
    double forgetSeconds = 900;  // a key without a failure for this long starts afresh
};

class FailureBackoff {
public:
    using Clock = std::chrono::steady_clock;

    explicit FailureBackoff(BackoffLimits limits) : limits_(limits) {}

    // Seconds `key` must still wait before its next try (0: it may try now).
    double waitFor(const std::string& key, Clock::time_point now = Clock::now()) const;
    // One failure of `key`; returns the wait it starts (0 while within the free failures).
    double failed(const std::string& key, Clock::time_point now = Clock::now());
    // The key starts afresh (the right password, say).
    void succeeded(const std::string& key) { entries_.erase(key); }
    int failures(const std::string& key, Clock::time_point now = Clock::now()) const;

    // Keys remembered at most: past it the ones that wait no longer and were quiet are forgotten.
    static constexpr std::size_t kMaxKeys = 100000;

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last{};
        Clock::time_point until{};
    };
    bool forgotten(const Entry& e, Clock::time_point now) const;

    BackoffLimits limits_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
