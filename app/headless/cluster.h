// Headless devices stepped on one virtual clock with a fixed frame time, their traces merged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Device;
}

namespace app::headless {

class TempFolder;

// Every headless frame lasts exactly this long, so that runs repeat.
inline constexpr float kFrameTime = 1.0f / 30.0f;

// True when `name` may name a device.
bool validDeviceName(std::string_view name);

// Whole frames in `seconds` of headless time (rounded to the nearest frame; never negative).
int framesFor(double seconds);

struct ClusterConfig {
    // Folder that holds the devices' data folders. Empty: a fresh temporary folder, removed with the
    // cluster. The device named "device" uses this folder itself; any other device uses ROOT/NAME.
    std::string dataRoot;
    // Seed of the first device; each later device gets the next number (0: from the system's entropy).
    uint64_t seed = 1;
    // Register the game's scenes, pictures and clips on every new device (app::registerScenes).
    bool registerScenes = true;
};

class Cluster {
public:
    explicit Cluster(ClusterConfig config = {});
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    // The device of that name (letters, digits, '_' and '-' only: it names a folder; anything else
    // throws std::invalid_argument), made on first use: its data folder, seed, scenes, software renderer
    // and trace sink are set up, then the cluster's device hooks run. The first device made becomes
    // the current one.
    platform::Device& device(std::string_view name);
    platform::Device* find(std::string_view name) const;
    // The device commands act on; made as "device" when the cluster has none.
    platform::Device& current();
    void setCurrent(platform::Device& device);
    // Devices in creation order.
    const std::vector<platform::Device*>& devices() const { return order_; }
    std::size_t size() const { return order_.size(); }

    // One frame: the frame hooks run with the frame time, then every device steps, in creation order.
    void step();
    void runFrames(int frames);
    void runSeconds(double seconds) { runFrames(framesFor(seconds)); }
    // Frames stepped since the cluster was made.
    uint64_t frameCount() const { return frames_; }

    // Where trace lines go (default: nowhere). Lines arrive complete, with the "[NAME] " prefix
    // already in place when the cluster has more than one device.
    void setOutput(std::function<void(std::string_view line)> output);
    // Writes a line on behalf of `device` through the same path as its trace.
    void print(const platform::Device& device, std::string_view line);

    // Extension points for what the whole game needs around its devices (the embedded service hub
    // connects every new device and advances with the frames). Hooks run in the order added; a
    // device hook also runs at once for the devices made before it was added.
    void onDeviceCreated(std::function<void(platform::Device&)> hook);
    void onFrame(std::function<void(float dt)> hook);

    const std::string& dataRoot() const { return dataRoot_; }

private:
    ClusterConfig config_;
    std::unique_ptr<TempFolder> temp_;
    std::string dataRoot_;
    std::vector<std::unique_ptr<platform::Device>> owned_;
    std::vector<platform::Device*> order_;
    platform::Device* current_ = nullptr;
    std::function<void(std::string_view)> output_;
    std::vector<std::function<void(platform::Device&)>> deviceHooks_;
    std::vector<std::function<void(float)>> frameHooks_;
    uint64_t frames_ = 0;
};

// Runs `setup` on every Cluster made from now on, before its first device (register from a static
// initialiser of the module that needs it).
void addClusterSetup(std::function<void(Cluster&)> setup);

}  // namespace app::headless
