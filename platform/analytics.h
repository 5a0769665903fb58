// The analytics and crash-report provider: events with one typed parameter, the collection
// switch, the asynchronous dependency check and the default connection that starts crash reports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "platform/device.h"

namespace platform {

using AnalyticsValue = std::variant<std::string, int64_t, double>;

// "Available", or what is missing.
struct DependencyStatus {
    bool available = true;
    std::string status = "Available";
};

class AnalyticsProvider {
public:
    virtual ~AnalyticsProvider() = default;
    virtual void logEvent(const std::string& name, const std::string& parameter, const AnalyticsValue& value) = 0;
    virtual void setAnalyticsCollectionEnabled(bool on) = 0;
    // Checks and fixes what the provider needs; `done` may run on another thread.
    virtual void checkAndFixDependencies(std::function<void(const DependencyStatus&)> done) = 0;
    // The provider's default connection; obtaining it starts crash reporting. The same every time.
    virtual void obtainDefaultConnection() = 0;
};

// The provider of a device (null: none installed; events are then dropped).
inline AnalyticsProvider*& analyticsProvider(Device& device) {
    struct Slot {
        AnalyticsProvider* p = nullptr;
    };
    return device.global<Slot>().p;
}

}  // namespace platform
