// The local analytics stand-in: each event goes to a JSON-lines file of the data folder and to the
// trace as "analytics: EVENT PARAM=VALUE"; crash reports start through services/crash.
#pragma once

#include <memory>
#include <string>

#include "platform/analytics.h"

namespace services {

class LocalAnalytics : public platform::AnalyticsProvider {
public:
    explicit LocalAnalytics(platform::Device& device);
    void logEvent(const std::string& name, const std::string& parameter,
                  const platform::AnalyticsValue& value) override;
    void setAnalyticsCollectionEnabled(bool on) override { collecting_ = on; }
    void checkAndFixDependencies(std::function<void(const platform::DependencyStatus&)> done) override;
    void obtainDefaultConnection() override;
    // What the next dependency check reports (tests).
    platform::DependencyStatus nextStatus;

private:
    platform::Device& device_;
    bool collecting_ = true;
};

// Makes a stand-in for the device, owned by the device, and installs it as its provider.
LocalAnalytics& installLocalAnalytics(platform::Device& device);

}  // namespace services
