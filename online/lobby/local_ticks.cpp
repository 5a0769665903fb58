// Local wall-clock time in 100-nanosecond ticks since 0001-01-01, the form records store.
#include "online/lobby/local_ticks.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "platform/device.h"

namespace lobby {

namespace {
// Ticks between 0001-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

struct TicksClock {
    std::function<int64_t()> now;
};
}  // namespace

int64_t systemLocalTicks() {
    const auto now = std::chrono::system_clock::now();
    const int64_t sinceEpoch =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>>(
            now.time_since_epoch())
            .count();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return kUnixEpochTicks + sinceEpoch + static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

int64_t localTicksNow() {
    const TicksClock& clock = platform::Device::current().global<TicksClock>();
    return clock.now ? clock.now() : systemLocalTicks();
}

void setLocalTicksClock(platform::Device& device, std::function<int64_t()> clock) {
    device.global<TicksClock>().now = std::move(clock);
}

}  // namespace lobby
