// Device time: advanced only by the front end's frame steps, never read from a clock.
#pragma once

#include <cstdint>

namespace platform {

class Time {
public:
    // Seconds of device time since the device was made.
    double time() const { return time_; }
    // Duration of the current frame in seconds.
    float deltaTime() const { return delta_; }
    uint64_t frameCount() const { return frames_; }

    // Front-end settings a scene may ask for; the window honours them, headless runs ignore them.
    int targetFrameRate = 30;
    int vSyncCount = 1;
    // While a scene sets it, every frame step runs up to kCatchUpFrames more frames of the same
    // length before anything is drawn: the scene catches up on what it missed, fast and unseen.
    bool catchingUp = false;
    static constexpr int kCatchUpFrames = 300;
    // Frames of the frame time each frame step runs (a fast playback that is seen); 0 runs one frame
    // of no time instead (paused: touches and drawing go on, nothing moves).
    int stepsPerFrame = 1;

    // Device::step only.
    void advance(float dt) {
        delta_ = dt;
        time_ += dt;
        ++frames_;
    }

private:
    double time_ = 0;
    float delta_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace platform
