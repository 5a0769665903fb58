// Audio: clips, sources attached to scene objects, and the global volume and mixer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace platform {

class Device;

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
    float length() const { return sampleRate ? static_cast<float>(samples.size()) / sampleRate : 0; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

// Plays one clip at a time. play() on a source that is disabled or whose object is inactive does
// nothing; otherwise it starts the clip from its beginning and writes the trace line
// "sound: NAME" (NAME = traceName, or the object's name when that is empty).
class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;  // starts playing when its scene starts
    bool mute = false;
    std::string traceName;

    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const;

    // Mixer side: adds this source's next `frames` samples into `out` at `gain`, advancing it.
    void mixInto(float* out, int frames, float gain);

private:
    friend class SceneManager;
    bool playing_ = false;
    bool paused_ = false;
    bool begun_ = false;      // its scene start (play-on-awake) has been handled
    std::size_t cursor_ = 0;  // in output frames at the mixer's rate
};

class Audio {
public:
    explicit Audio(Device& device);

    // The global volume (0..1) applied to every source.
    float volume() const { return volume_; }
    void setVolume(float v);

    // Clips by name, made by generators registered at start-up (made once, on first use). An
    // unknown name logs a line and gives null.
    void addClipGenerator(std::string name, std::function<AudioClip()> make);
    // As addClipGenerator, for a clip held elsewhere too: the device shares it instead of copying it.
    void addSharedClipGenerator(std::string name, std::function<ClipRef()> make);
    ClipRef clip(std::string_view name);

    // Mixes every playing source of the device into `out` (mono, `frames` samples at 44100 Hz).
    void mix(float* out, int frames);

private:
    struct Generator {
        std::string name;
        std::function<ClipRef()> make;
        ClipRef made;
    };
    Device& device_;
    float volume_ = 1;
    std::vector<Generator> generators_;
};

}  // namespace platform
