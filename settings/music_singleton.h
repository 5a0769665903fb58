// MusicSingleton: the background-music player that outlives scenes and switches clip only when a
// scene brings a different one; with the music switched off it starts, or switches, paused.
#pragma once

#include "platform/script.h"

namespace platform {
class AudioSource;
}

class MusicSingleton : public platform::Script {
    LUDO_SCRIPT(MusicSingleton)
public:
    static void describe(platform::ClassBuilder<MusicSingleton>& b);

    // The surviving player of the current device (null before the first one).
    static MusicSingleton*& instance();
    static MusicSingleton* Instance() { return instance(); }

    // The audio source on this player's own object.
    platform::AudioSource* source() const;

    void awake() override;
    void onDestroy() override;

private:
    // The menu's music switch ("Silent" non-zero): music starts paused.
    bool musicSwitchedOff() const;
};
