// The debug log: lines go to the device's trace.
#include "platform/log.h"

#include <cstdio>
#include <string>

#include "platform/device.h"

namespace platform {

namespace {
// Prefixes a message and sends it to the device's trace; info, warning and error all pass through
// here, so their lines look alike.
void write(Device& device, std::string_view text) {
    std::string line;
    line.reserve(5 + text.size());
    line += "log: ";
    line += text;
    device.trace(line);
}
}  // namespace

void Log::info(std::string_view text) { write(device_, text); }
void Log::warning(std::string_view text) { write(device_, text); }
void Log::error(std::string_view text) { write(device_, text); }

void debugLog(std::string_view text) {
    // With no current device, the line goes to stderr instead, as a message may come before one
    // exists.
    if (Device* d = Device::currentOrNull())
        d->log().info(text);
    else
        std::fprintf(stderr, "log: %.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace platform
