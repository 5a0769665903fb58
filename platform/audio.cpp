// Audio: sources that play clips with a trace line, the global volume, clip generators and the mixer.
#include "platform/audio.h"

#include <algorithm>
#include <string>

#include "platform/detail/scene_impl.h"
#include "platform/device.h"
#include "platform/log.h"

namespace platform {

namespace {
// Each source keeps its position as a count of output frames at this rate, not of clip samples, so
// clips of different rates share one clock. Audio::mix silences the buffer, lets active sources
// add into it through mixInto, then clamps the sum. Clips come from named generators whose result
// is kept for later lookups.
constexpr int kMixRate = 44100;

// Length of the clip in mixer frames.
std::size_t mixLength(const AudioClip& c) {
    if (c.sampleRate <= 0) return 0;
    // 22050 samples at 22050 Hz give 44100 frames, one second.
    return static_cast<std::size_t>(static_cast<double>(c.samples.size()) * kMixRate / c.sampleRate);
}
}  // namespace

void AudioSource::play() {
    if (!enabled() || !gameObject().activeInHierarchy() || gameObject().destroyed()) return;
    playing_ = true;
    paused_ = false;
    cursor_ = 0;
    const std::string& n = traceName.empty() ? gameObject().name() : traceName;
    std::string line;
    line.reserve(7 + n.size());
    line += "sound: ";
    line += n;
    device().trace(line);
}

void AudioSource::pause() {
    // A stopped source ignores this, so isPaused() stays false for it.
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    cursor_ = 0;
}

float AudioSource::time() const { return playing_ ? static_cast<float>(cursor_) / kMixRate : 0; }

void AudioSource::mixInto(float* out, int frames, float gain) {
    if (!playing_ || paused_ || !clip) return;
    const std::size_t len = mixLength(*clip);
    // Leaving here for an empty clip also keeps samples.size() - 1 below from wrapping around.
    if (len == 0) {
        playing_ = false;
        return;
    }
    // A muted source still runs the loop, so its position advances and it ends on time.
    const float g = mute ? 0 : gain * volume;
    const double ratio = static_cast<double>(clip->sampleRate) / kMixRate;
    for (int i = 0; i < frames; ++i) {
        if (cursor_ >= len) {
            if (!loop) {
                playing_ = false;
                cursor_ = 0;
                return;
            }
            cursor_ = 0;
        }
        // Takes the nearest earlier sample without blending: at 22050 Hz the ratio is 0.5, so
        // frames 6 and 7 both read sample 3.
        const std::size_t src = std::min(clip->samples.size() - 1, static_cast<std::size_t>(cursor_ * ratio));
        out[i] += clip->samples[src] * g;
        ++cursor_;
    }
}

Audio::Audio(Device& device) : device_(device) {}

void Audio::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

void Audio::addClipGenerator(std::string name, std::function<AudioClip()> make) {
    addSharedClipGenerator(name, [name, make = std::move(make)] {
        AudioClip c = make();
        if (c.name.empty()) c.name = name;
        return std::make_shared<const AudioClip>(std::move(c));
    });
}

void Audio::addSharedClipGenerator(std::string name, std::function<ClipRef()> make) {
    for (auto& g : generators_)
        if (g.name == name) {
            g.make = std::move(make);
            // Dropping the kept clip makes the next lookup run the new generator; sources holding
            // the old one keep it alive.
            g.made.reset();
            return;
        }
    generators_.push_back({std::move(name), std::move(make), nullptr});
}

ClipRef Audio::clip(std::string_view name) {
    for (auto& g : generators_)
        if (g.name == name) {
            // A null result is not remembered, so the next lookup tries again.
            if (!g.made && g.make) g.made = g.make();
            return g.made;
        }
    device_.log().error("Audio clip \"" + std::string(name) + "\" is not registered");
    return nullptr;
}

void Audio::mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (AudioSource* s : SceneAccess::of(device_.scenes()).sources)
        if (s->isActiveAndEnabled() && !s->gameObject().destroyed()) s->mixInto(out, frames, volume_);
    // Clamped only after summing: 0.8 + 0.7 gives 1.5, cut to 1.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
