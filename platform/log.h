// The debug log. Lines go to the device's trace as "log: TEXT".
#pragma once

#include <string_view>

namespace platform {

class Device;

class Log {
public:
    explicit Log(Device& device) : device_(device) {}
    void info(std::string_view text);
    void warning(std::string_view text);
    void error(std::string_view text);

private:
    Device& device_;
};

// Writes to the log of the current device (see Device::current).
void debugLog(std::string_view text);

}  // namespace platform
