// Sound output for the window through SDL's audio queue.
#include "app/window/window_audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio.h"
#include "platform/device.h"

namespace app {

namespace {
// Keeps SDL's audio queue filled ahead of playback: the constructor opens a mono float output and
// starts it, and feed adds samples mixed from the device whenever the queue runs short. When
// opening fails, device_ stays 0 and feed returns at once.
constexpr int kRate = 44100;
}

WindowAudio::WindowAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ludo: no sound (%s)\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        std::fprintf(stderr, "ludo: no sound (%s)\n", SDL_GetError());
        return;
    }
    // SDL opens devices paused; without this call the queued samples would never play.
    SDL_PauseAudioDevice(device_, 0);
}

WindowAudio::~WindowAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WindowAudio::feed(platform::Device& device, float aheadSeconds) {
    if (!device_) return;
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
    const int target = static_cast<int>(aheadSeconds * kRate);
    if (queued >= target) return;
    // Mixes just the shortfall: at 0.5 s ahead the target is 22050 samples, so with 20000 queued
    // it adds 2050.
    const int n = target - queued;
    buffer_.assign(static_cast<size_t>(n), 0.0f);
    device.audio().mix(buffer_.data(), n);
    for (float& s : buffer_) s = std::clamp(s, -1.0f, 1.0f);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(n * sizeof(float)));
}

}  // namespace app
