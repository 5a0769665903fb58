// The single-device helper for gtest code.
#include "app/headless/test_device.h"

#include <algorithm>

#include "platform/device_services.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace app::headless {

namespace {
ClusterConfig testConfig(uint64_t seed) {
    ClusterConfig c;
    c.seed = seed;
    return c;
}
}  // namespace

// The comma expression in device_'s initialiser sets the trace output before the device is made,
// so lines written during its creation are recorded. That relies on the member order: trace_ is
// declared before device_ and already exists when the callback is installed.
TestDevice::TestDevice(std::string_view scene, uint64_t seed)
    : cluster_(testConfig(seed)),
      device_((cluster_.setOutput([this](std::string_view line) { trace_.emplace_back(line); }),
               &cluster_.device("device"))),
      scope_(*device_) {
    if (!scene.empty()) loadScene(scene);
}

TestDevice::~TestDevice() = default;

const std::string& TestDevice::dataFolder() const { return device_->services().dataFolder(); }

void TestDevice::loadScene(std::string_view name) {
    device_->scenes().loadScene(name);
    cluster_.step();
}

platform::SceneObject* TestDevice::find(std::string_view name) const {
    return device_->scenes().findIncludingInactive(name);
}

// The frame runs only after the touch was accepted; a false result leaves the cluster where it
// was.
bool TestDevice::press(std::string_view objectName) {
    platform::SceneObject* o = find(objectName);
    if (!o || !device_->input().press(*o)) return false;
    cluster_.step();
    return true;
}

// Compares whole lines; use traceStartingWith() for a partial match.
bool TestDevice::traced(std::string_view line) const {
    return std::find(trace_.begin(), trace_.end(), line) != trace_.end();
}

// An empty prefix returns the whole trace, in order.
std::vector<std::string> TestDevice::traceStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : trace_)
        if (std::string_view(l).substr(0, prefix.size()) == prefix) out.push_back(l);
    return out;
}

}  // namespace app::headless
