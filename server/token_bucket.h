// A token bucket: `burst` at once, then `perSecond` on average.
#pragma once

#include <algorithm>
#include <chrono>

namespace server {

struct TokenBucket {
    using Clock = std::chrono::steady_clock;

    double tokens = 0;
    Clock::time_point at{};

    // True, and `cost` taken, when the bucket holds it now.
    bool take(double burst, double perSecond, double cost, Clock::time_point now) {
        tokens = at == Clock::time_point{}
                     ? burst
                     : std::min(burst, tokens + std::chrono::duration<double>(now - at).count() * perSecond);
        at = now;
        if (tokens < cost) return false;
        tokens -= cost;
        return true;
    }
    // Whether take() would succeed now, without taking.
    bool holds(double burst, double perSecond, double cost, Clock::time_point now) const {
        return at == Clock::time_point{} ||
               std::min(burst, tokens + std::chrono::duration<double>(now - at).count() * perSecond) >= cost;
    }
    bool full(double burst, double perSecond, Clock::time_point now) const {
        return tokens + std::chrono::duration<double>(now - at).count() * perSecond >= burst;
    }
};

}  // namespace server
