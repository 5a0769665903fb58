// MusicScript: the music and sound buttons and the per-frame switch of every audio source.
#include "settings/music_script.h"

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "settings/menu_switches.h"
#include "settings/music_singleton.h"

namespace {
// Keeps two app-wide flags and lets a button control either the music or all audio sources of the
// scene. musicBtnSprite only sets MusicCheck, and update() carries it out on the next frames,
// source by source. changeBtnSprite instead changes the volume of the MusicSingleton player. Both
// choose their branch by the parity of a press counter that belongs to the script instance, while
// the flags are held per device.
struct MusicScriptStatics {
    bool MusicCheck = false;
    bool soundCheck = false;
};
}  // namespace

bool& MusicScript::MusicCheck() { return platform::Device::current().global<MusicScriptStatics>().MusicCheck; }
bool& MusicScript::soundCheck() { return platform::Device::current().global<MusicScriptStatics>().soundCheck; }

void MusicScript::describe(platform::ClassBuilder<MusicScript>& b) {
    b.field("orignalsprite", &MusicScript::orignalsprite)
        .field("changeSprite", &MusicScript::changeSprite)
        .field("soundOrignalSprite", &MusicScript::soundOrignalSprite)
        .field("soundChangeSprite", &MusicScript::soundChangeSprite)
        .field("counter", &MusicScript::counter)
        .field("counterMusic", &MusicScript::counterMusic)
        .field("musicBtn", &MusicScript::musicBtn)
        .field("soundBtn", &MusicScript::soundBtn)
        .field("allAudioSources", &MusicScript::allAudioSources)
        .field("AllAudioSource", &MusicScript::AllAudioSource)
        .optional()
        .staticField("MusicCheck", &MusicScript::MusicCheck)
        .staticField("soundCheck", &MusicScript::soundCheck)
        .op("changeBtnSprite", &MusicScript::changeBtnSprite)
        .op("musicBtnSprite", &MusicScript::musicBtnSprite);
}

void MusicScript::listSources() {
    allAudioSources.clear();  // keeps its capacity: no allocation once the scene's count is reached
    device().scenes().findObjectsOfType(allAudioSources, true);
}

void MusicScript::start() {
    // Both pointers name the button on this script's own object, replacing whatever the fields
    // held before.
    musicBtn = soundBtn = gameObject().get<platform::Button>();
    AllAudioSource = gameObject().get<platform::AudioSource>();
    listSources();
}

void MusicScript::update() {
    // Rebuilding the list each frame also drops pointers to sources destroyed since the last one,
    // which the loop below would otherwise dereference.
    listSources();
    const bool on = !MusicCheck();
    for (platform::AudioSource* s : allAudioSources)
        if (s->enabled() != on) s->setEnabled(on);
}

void MusicScript::changeBtnSprite() {
    const int before = counter++;
    // The player is looked up at each press because it can be replaced or gone between presses;
    // without one, only the picture changes.
    MusicSingleton* player = MusicSingleton::Instance();
    platform::AudioSource* music = player ? player->source() : nullptr;
    if (before % 2 == 0) {
        settings::showPicture(musicBtn, orignalsprite);
        if (music) music->volume = 1;
    } else {
        settings::showPicture(musicBtn, changeSprite);
        // Volume 0 leaves the music running silently, unlike Vibmus::Musicbtn, which pauses it as
        // well.
        if (music) music->volume = 0;
        soundCheck() = true;
    }
}

void MusicScript::musicBtnSprite() {
    // Raised before the test: from 0, the first press gives 1 and disables the sources, the second
    // gives 2 and enables them again.
    ++counterMusic;
    listSources();
    if (counterMusic % 2 == 1) {
        settings::showPicture(soundBtn, soundChangeSprite);
        MusicCheck() = true;
    } else {
        settings::showPicture(soundBtn, soundOrignalSprite);
        MusicCheck() = false;
    }
}

LUDO_REGISTER_SCRIPT(MusicScript)
