/*
 * Thins repeated log lines by one shared time, that of the last line written: note() counts what
 * comes sooner than the quiet period, flush() sums it up.
 */
#include "server/burst_log.h"

namespace server {

void BurstLog::note(const std::function<void(const std::string&)>& log, const std::string& line,
                    Clock::time_point now) {
    ++total_;
    if (logged_ && now - lastLogged_ < quiet_) {
        ++counted_;
        last_ = line;
        return;
    }
    // The past burst's sum goes out first, before the new line.
    flush(log, now);
    log(line);
    logged_ = true;
    lastLogged_ = now;
}

void BurstLog::flush(const std::function<void(const std::string&)>& log, Clock::time_point now) {
    if (counted_ == 0 || now - lastLogged_ < quiet_) return;
    log(std::to_string(counted_) + " more like it since, the last: " + last_);
    counted_ = 0;
    lastLogged_ = now;
}

}  // namespace server
