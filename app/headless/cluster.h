// Headless devices stepped on one virtual clock with a fixed frame time, their traces merged: the
// headless driver of a session (app/session/session.h), used by the scenario runner and the tests.
//
//   app::headless::Cluster cluster;              // a temporary data folder, seed 1, the embedded hub
//   cluster.onDeviceCreated([](platform::Device& d) { /* fakes or further stand-ins */ });
//   for (const char* name : {"A", "B", "C"}) cluster.device(name);   // N devices, each set up
//   cluster.device("A").scenes().loadScene("GameScene");
//   cluster.runSeconds(2);                        // every device, the hub moving with the frames
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/session.h"

namespace platform {
class Device;
}

namespace app::headless {

// Every headless frame lasts exactly this long, so that runs repeat.
inline constexpr float kFrameTime = 1.0f / 30.0f;

using app::validDeviceName;

// The time of day every headless device starts at (2026-01-01 12:00 local, in microseconds since
// 1970-01-01): it moves with the frames, so runs that read it repeat.
inline constexpr int64_t kHeadlessLocalTime = 1767268800LL * 1000000;

// Whole frames in `seconds` of headless time (rounded to the nearest frame; never negative).
int framesFor(double seconds);

// A session as the headless programs make it (see app::SessionConfig for each field): the
// test-only scenes registered too, every device drawing its frames with the software renderer and
// its time of day pinned to kHeadlessLocalTime.
struct ClusterConfig {
    std::string dataRoot;
    uint64_t seed = 1;
    bool registerScenes = true;
    bool testScenes = true;
    bool onlineServices = true;
    bool standIns = true;
    std::string server = {};
    std::string serverCaFile = {};
    bool serviceDice = false;  // see SessionConfig::serviceDice
    std::function<void(platform::Device&)> prepareDevice = {};
};

class Cluster {
public:
    explicit Cluster(ClusterConfig config = {});
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    // The session the devices belong to: its hub, its device hooks.
    Session& session() { return session_; }

    // The device of that name, made on first use by the session (see Session::device), with the
    // software renderer as its frame grabber. The first device made becomes the current one.
    platform::Device& device(std::string_view name) { return session_.device(name); }
    platform::Device* find(std::string_view name) const { return session_.find(name); }
    // The device commands act on; made as "device" when the cluster has none.
    platform::Device& current();
    void setCurrent(platform::Device& device) { current_ = &device; }
    // Devices in creation order.
    const std::vector<platform::Device*>& devices() const { return session_.devices(); }
    std::size_t size() const { return session_.devices().size(); }

    // One frame of kFrameTime: the session's services and frame hooks, then every device in creation order.
    void step();
    void runFrames(int frames);
    void runSeconds(double seconds) { runFrames(framesFor(seconds)); }
    // Frames stepped since the cluster was made.
    uint64_t frameCount() const { return frames_; }

    // See Session::setOutput and Session::print.
    void setOutput(std::function<void(std::string_view line)> output) { session_.setOutput(std::move(output)); }
    void print(const platform::Device& device, std::string_view line) { session_.print(device, line); }

    // See Session::onDeviceCreated and Session::onFrame.
    void onDeviceCreated(std::function<void(platform::Device&)> hook) { session_.onDeviceCreated(std::move(hook)); }
    void onFrame(std::function<void(float dt)> hook) { session_.onFrame(std::move(hook)); }

    const std::string& dataRoot() const { return session_.dataRoot(); }

private:
    Session session_;
    platform::Device* current_ = nullptr;
    uint64_t frames_ = 0;
};

}  // namespace app::headless
