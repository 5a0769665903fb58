// Sound output for the window: the device's mixer fed into an SDL audio queue once a frame.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform {
class Device;
}

namespace app {

class WindowAudio {
public:
    // Opens the default output (44100 Hz mono float); without one the game runs silent.
    WindowAudio();
    ~WindowAudio();
    WindowAudio(const WindowAudio&) = delete;
    WindowAudio& operator=(const WindowAudio&) = delete;

    bool open() const { return device_ != 0; }
    // Tops the queue up to about `aheadSeconds` of sound mixed from the device. Runs on the main
    // thread between frames, so no game state is touched from the audio thread.
    void feed(platform::Device& device, float aheadSeconds);

private:
    SDL_AudioDeviceID device_ = 0;
    std::vector<float> buffer_;
};

}  // namespace app
