#include "server/rate_by_address.h"

namespace server {

bool RateByAddress::take(const std::string& address, Clock::time_point now) {
    if (buckets_.size() > 100000) {
        // Full buckets are the same as none: forget them, so that the map holds only the recent callers.
        std::erase_if(buckets_, [&](const auto& e) { return e.second.full(burst_, perSecond_, now); });
    }
    return buckets_[address].take(burst_, perSecond_, 1, now);
}

bool RateByAddress::available(const std::string& address, Clock::time_point now) const {
    const auto it = buckets_.find(address);
    return it == buckets_.end() || it->second.holds(burst_, perSecond_, 1, now);
}

}  // namespace server
