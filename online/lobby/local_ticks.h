// The wall-clock reading stored in records: local time as 100-nanosecond ticks since 0001-01-01.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {
class Device;
}

namespace lobby {

// Now, on the device's time of day (platform::DeviceServices::localTimeMicros), unless a test set a clock.
int64_t localTicksNow();
// Replaces the current device's clock (tests); an empty function restores the system clock.
void setLocalTicksClock(platform::Device& device, std::function<int64_t()> clock);

// The system's local time of day in ticks.
int64_t systemLocalTicks();

}  // namespace lobby
