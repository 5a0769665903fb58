#include "server/rate_by_address.h"

#include <algorithm>

namespace server {

bool RateByAddress::take(const std::string& address, Clock::time_point now) {
    if (buckets_.size() > 100000) {
        // Full buckets are the same as none: forget them, so that the map holds only the recent callers.
        std::erase_if(buckets_, [&](const auto& e) {
            return e.second.tokens + std::chrono::duration<double>(now - e.second.at).count() * perSecond_ >= burst_;
        });
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * perSecond_);
        b.at = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace server
