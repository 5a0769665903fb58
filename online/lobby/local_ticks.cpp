// Local wall-clock time in 100-nanosecond ticks since 0001-01-01, the form records store.
#include "online/lobby/local_ticks.h"

#include <utility>

#include "platform/device.h"
#include "platform/device_services.h"

namespace lobby {

namespace {
// Ticks between 0001-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

struct TicksClock {
    std::function<int64_t()> now;
};
}  // namespace

int64_t systemLocalTicks() { return kUnixEpochTicks + platform::DeviceServices::systemLocalTimeMicros() * 10; }

int64_t localTicksNow() {
    const TicksClock& clock = platform::Device::current().global<TicksClock>();
    if (clock.now) return clock.now();
    return kUnixEpochTicks + platform::Device::current().services().localTimeMicros() * 10;
}

void setLocalTicksClock(platform::Device& device, std::function<int64_t()> clock) {
    device.global<TicksClock>().now = std::move(clock);
}

}  // namespace lobby
