// MainControl: loads the switches from the preference store and keeps the first holder alive.
#include "settings/main_control.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "settings/menu_audio.h"
#include "settings/music_singleton.h"

namespace {
// Turns the keys "Mute", "Silent" and "Vibrate" into the state the menu scripts share, and keeps
// one holder per device. The keys are inverted: 0 or a missing key means on, anything else means
// off. start() loads the switches, applies the music state and then settles which holder survives.
// The toggles write only the key, so a caller such as Vibmus must update the fields and the audio
// itself.
struct MainControlStatics {
    MainControl* instsnce = nullptr;
};
}  // namespace

MainControl*& MainControl::instsnce() { return platform::Device::current().global<MainControlStatics>().instsnce; }

void MainControl::describe(platform::ClassBuilder<MainControl>& b) {
    b.field("check", &MainControl::check)
        .field("soundcheck", &MainControl::soundcheck)
        .field("ad", &MainControl::ad)
        .optional()
        .field("mad", &MainControl::mad)
        .optional()
        .field("diceroll", &MainControl::diceroll)
        .optional()
        .field("dicerolls", &MainControl::dicerolls)
        .staticField("instsnce", &MainControl::instsnce)
        .op("Togglr", &MainControl::Togglr)
        .op("Soundmaneger", &MainControl::Soundmaneger)
        .op("Vibe", &MainControl::Vibe);
}

void MainControl::start() {
    diceroll = gameObject().get<platform::AudioSource>();
    platform::Prefs& prefs = device().prefs();
    soundcheck = prefs.getInt("Mute", 0) == 0;
    check = prefs.getInt("Vibrate", 0) == 0;
    // The music is the one surviving player's, even when a scene before this holder's brought it.
    if (MusicSingleton* player = MusicSingleton::Instance(); player && player->source()) mad = player->source();
    if (mad) {
        if (prefs.getInt("Silent", 0) != 0) {
            // Paused rather than stopped, so that resumeMusic can later continue from the same
            // position.
            mad->setEnabled(true);
            mad->pause();
        } else {
            // A music player that is already playing goes on where it stands.
            settings::resumeMusic(mad);
            mad->setEnabled(true);
        }
    }
    // The music state is already applied here, so a duplicate holder also brings the shared player
    // in line with "Silent" before its object is destroyed.
    MainControl*& holder = instsnce();
    if (holder && holder != this) {
        device().scenes().destroy(gameObject());
        return;
    }
    holder = this;
    device().scenes().keepAlive(gameObject());
}

void MainControl::onDestroy() {
    // A duplicate being destroyed must not clear the pointer to the surviving holder.
    if (instsnce() == this) instsnce() = nullptr;
}

void MainControl::flipKey(std::string_view key) {
    platform::Prefs& prefs = device().prefs();
    if (prefs.getInt(key, 0) == 0) {
        prefs.setInt(key, 1);
        device().log().info("Checked");
    } else {
        prefs.setInt(key, 0);
        device().log().info("NOt checked");
    }
}

void MainControl::Togglr() { flipKey("Mute"); }
void MainControl::Soundmaneger() { flipKey("Silent"); }
void MainControl::Vibe() { flipKey("Vibrate"); }

LUDO_REGISTER_SCRIPT(MainControl)
