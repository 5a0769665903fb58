// The device: owns every piece of process-wide state of one running app, and steps its frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SceneManager;
class Time;
class Input;
class Audio;
class Prefs;
class SecretStore;
class RandomSource;
class DeviceServices;
class Log;
class PictureBank;
class Tweens;
struct Scheduler;

struct DeviceConfig {
    std::string name = "device";
    // The data folder; created when missing. Empty: nothing is written to disk (prefs in memory).
    std::string dataFolder;
    std::string packageIdentifier = "com.ludo.game";
    uint64_t seed = 0;  // 0: from the system's entropy
};

class Device {
public:
    explicit Device(DeviceConfig config);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The device whose frame, callback or test code is running. Static accessors of the scripts'
    // process-wide fields go through it. Set by step() and by DeviceScope.
    static Device& current();
    static Device* currentOrNull();

    const std::string& name() const { return config_.name; }
    const DeviceConfig& config() const { return config_; }

    // A number naming this device for the life of the process (never reused, never 0), and the live
    // device it names, or null once that device is gone. Handles and scopes remember devices by it.
    uint64_t serial() const { return serial_; }
    static Device* bySerial(uint64_t serial);

    // Runs one frame of `dt` seconds (the frame order is in script.h); time().stepsPerFrame of them
    // (one of no time for 0), then more while time().catchingUp.
    void step(float dt);

    SceneManager& scenes();
    Time& time();
    Input& input();
    Audio& audio();
    Prefs& prefs();
    SecretStore& secrets();
    RandomSource& random();
    DeviceServices& services();
    Log& log();
    PictureBank& pictures();
    Tweens& tweens();
    Scheduler& scheduler();

    // Per-device instance of a process-wide state block T (the statics of a script class, a
    // singleton): made on first use, destroyed with the device, in reverse order of making.
    template <class T>
    T& global() {
        const std::size_t slot = globalSlot<T>();
        if (slot >= globals_.size()) globals_.resize(slot + 1);
        if (!globals_[slot].ptr) {
            globals_[slot].ptr = new T();
            globals_[slot].destroy = [](void* p) { delete static_cast<T*>(p); };
            globalOrder_.push_back(slot);
        }
        return *static_cast<T*>(globals_[slot].ptr);
    }

    // Runs `fn` on this device between frames (step 2 of the next frame). Safe from any thread:
    // services deliver their callbacks through it.
    void post(std::function<void()> fn);

    // The app was paused / resumed, or lost / regained focus: scripts hear it at once.
    void setApplicationPaused(bool paused);
    void setApplicationFocus(bool focused);
    bool applicationPaused() const { return paused_; }

    // Trace lines ("log: ...", "sound: ...", "vibrate", "scene: ...", ...). The sink decides where
    // they go (standard output in scenario runs, with "[NAME] " before them when several devices run).
    void setTraceSink(std::function<void(std::string_view line)> sink);
    void trace(std::string_view line);

private:
    void frame(float dt);

    struct Impl;
    struct GlobalSlot {
        void* ptr = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    static std::size_t nextGlobalSlot();
    template <class T>
    static std::size_t globalSlot() {
        static const std::size_t slot = nextGlobalSlot();
        return slot;
    }

    DeviceConfig config_;
    uint64_t serial_;
    std::unique_ptr<Impl> impl_;
    std::vector<GlobalSlot> globals_;
    std::vector<std::size_t> globalOrder_;
    bool paused_ = false;
};

// Makes `device` the current device for its lifetime (tests, service callbacks), restoring the
// previous one, unless that device has gone in the meantime (then none is current).
class DeviceScope {
public:
    explicit DeviceScope(Device& device);
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    uint64_t previous_;
};

}  // namespace platform
