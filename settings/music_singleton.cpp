// MusicSingleton: one player per device; a later copy hands over its clip when it differs, then goes.
#include "settings/music_singleton.h"

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "settings/menu_audio.h"

namespace {
struct MusicStatics {
    MusicSingleton* instance = nullptr;
};
}  // namespace

MusicSingleton*& MusicSingleton::instance() { return platform::Device::current().global<MusicStatics>().instance; }

void MusicSingleton::describe(platform::ClassBuilder<MusicSingleton>& b) {
    b.staticField("instance", &MusicSingleton::instance);
}

bool MusicSingleton::musicSwitchedOff() const { return device().prefs().getInt("Silent", 0) != 0; }

platform::AudioSource* MusicSingleton::source() const { return gameObject().get<platform::AudioSource>(); }

void MusicSingleton::awake() {
    MusicSingleton*& stored = instance();
    if (stored && stored != this) {
        platform::AudioSource* mine = source();
        platform::AudioSource* theirs = stored->source();
        if (mine && theirs && theirs->clip != mine->clip) {
            // A player who paused or switched off the music keeps it silent under the new clip.
            const bool paused = theirs->isPaused();
            theirs->clip = mine->clip;
            theirs->volume = mine->volume;
            theirs->play();
            if (paused || musicSwitchedOff()) theirs->pause();
        }
        device().scenes().destroy(gameObject());
        return;
    }
    stored = this;
    settings::resumeMusic(source());
    // Paused, not stopped: switching the music on goes on from here.
    if (musicSwitchedOff() && source()) source()->pause();
    device().scenes().keepAlive(gameObject());
}

void MusicSingleton::onDestroy() {
    if (instance() == this) instance() = nullptr;
}

LUDO_REGISTER_SCRIPT(MusicSingleton)
