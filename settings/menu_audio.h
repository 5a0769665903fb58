// Small audio helpers shared by the settings scripts: finding the audio holder, resuming music.
#pragma once

namespace platform {
class AudioSource;
class Device;
}  // namespace platform

class MainControl;

namespace settings {

// The surviving audio holder, or (before it has started) the first one in the scene; null if none.
MainControl* findHolder(platform::Device& device);

// Plays the music from where it stands: a paused source continues, a playing one is left alone,
// a stopped one starts. Music must never jump back to its beginning when a screen turns it on.
void resumeMusic(platform::AudioSource* music);

}  // namespace settings
