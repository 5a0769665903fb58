// A headless device for gtest code: temp data folder, the game's scenes, a recorded trace.
//
//   app::headless::TestDevice t("EngineTest");
//   t.press("LogPress");
//   t.runSeconds(0.5);
//   EXPECT_TRUE(t.traced("log: pressed LogPress 1"));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/cluster.h"
#include "platform/device.h"

namespace platform {
class SceneObject;
}

namespace app::headless {

class TestDevice {
public:
    // A device named "device" with a fresh temporary data folder (removed at the end) and the
    // given seed. With a scene name, loads it and runs the one frame that puts it in place.
    explicit TestDevice(std::string_view scene = {}, uint64_t seed = 1);
    ~TestDevice();

    platform::Device& device() { return *device_; }
    platform::Device* operator->() { return device_; }
    Cluster& cluster() { return cluster_; }
    const std::string& dataFolder() const;

    // Requests the load and runs one frame, after which the new scene has been built and started.
    void loadScene(std::string_view name);
    void runFrames(int frames) { cluster_.runFrames(frames); }
    void runSeconds(double seconds) { cluster_.runSeconds(seconds); }

    // The object of that name (inactive ones included), or null.
    platform::SceneObject* find(std::string_view name) const;
    // Queues a touch on the object's widget for the next frame and runs that frame. False when
    // there is no such object or it has no widget.
    bool press(std::string_view objectName);

    // Trace lines so far ("log: ...", "sound: ...", "vibrate", "scene: ...", ...).
    const std::vector<std::string>& trace() const { return trace_; }
    void clearTrace() { trace_.clear(); }
    bool traced(std::string_view line) const;
    // Lines that begin with `prefix`.
    std::vector<std::string> traceStartingWith(std::string_view prefix) const;

private:
    Cluster cluster_;
    std::vector<std::string> trace_;
    platform::Device* device_;
    platform::DeviceScope scope_;
};

}  // namespace app::headless
