// One log line per burst of the same event: the first occurrence is logged at once, the ones that
// follow within the quiet period are counted and told in one line when the burst is over (or at
// the next occurrence after the period), so that an attacker cannot flood the log.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace server {

class BurstLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit BurstLog(std::chrono::milliseconds quiet = std::chrono::seconds(10)) : quiet_(quiet) {}

    // Logs `line` now, or counts it when a line of this burst went out less than `quiet` ago.
    void note(const std::function<void(const std::string&)>& log, const std::string& line,
              Clock::time_point now = Clock::now());
    // Tells what was counted once the period is over; call it now and then (the server's tick).
    void flush(const std::function<void(const std::string&)>& log, Clock::time_point now = Clock::now());
    uint64_t total() const { return total_; }

private:
    std::chrono::milliseconds quiet_;
    Clock::time_point lastLogged_{};
    bool logged_ = false;
    uint64_t counted_ = 0;
    uint64_t total_ = 0;
    std::string last_;
};

}  // namespace server
