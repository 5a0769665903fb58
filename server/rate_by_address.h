// A token bucket per remote address: `burst` calls at once, then `perSecond` on average. Used for
// what costs the server (or someone else's mailbox) whoever asks: recovery mails, new identities,
// new accounts.
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

#include "server/token_bucket.h"

namespace server {

class RateByAddress {
public:
    using Clock = std::chrono::steady_clock;

    RateByAddress(double burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

    // True, and one call counted, when `address` may make another call now.
    bool take(const std::string& address, Clock::time_point now = Clock::now());
    // Whether `address` may make another call now (nothing counted).
    bool available(const std::string& address, Clock::time_point now = Clock::now()) const;

private:
    double burst_;
    double perSecond_;
    std::unordered_map<std::string, TokenBucket> buckets_;
};

}  // namespace server
