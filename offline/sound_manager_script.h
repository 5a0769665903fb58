// SoundManagerScript: the offline table's sound bank (six clips and their process-wide sources).
#pragma once

#include "platform/audio.h"
#include "platform/script.h"

class SoundManagerScript : public platform::Script {
    LUDO_SCRIPT(SoundManagerScript)
public:
    static void describe(platform::ClassBuilder<SoundManagerScript>& b);

    platform::ClipRef buttonAudioClip;
    platform::ClipRef dismissalAudioClip;
    platform::ClipRef diceAudioClip;
    platform::ClipRef winAudioClip;
    platform::ClipRef safeHouseAudioClip;
    platform::ClipRef playerAudioClip;

    // Process-wide sources of the current device; null until a sound bank has started.
    static platform::AudioSource*& buttonAudioSource();
    static platform::AudioSource*& dismissalAudioSource();
    static platform::AudioSource*& diceAudioSource();
    static platform::AudioSource*& winAudioSource();
    static platform::AudioSource*& safeHouseAudioSource();
    static platform::AudioSource*& playerAudioSource();

    // How loud the bank's sources play.
    static constexpr float kVolume = 0.8f;

    // Adds a source to this object with the clip, flags and volume, and returns it.
    platform::AudioSource* AddAudio(platform::ClipRef clip, bool playOnAwake, bool loop, float volume);

    void start() override;
    void onDestroy() override;

private:
    // Sources made by this bank, so the process-wide fields never outlive them.
    platform::AudioSource* made_[6] = {};
};
