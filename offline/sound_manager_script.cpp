// SoundManagerScript: makes the six sources of the offline table's sound bank.
#include "offline/sound_manager_script.h"

#include "platform/device.h"
#include "platform/object.h"

namespace {
// These pointers do not own anything: the sources are components of the bank's object, which is
// why onDestroy has to clear them.
struct SoundBankStatics {
    platform::AudioSource* sources[6] = {};
};
// One index serves this enum, kSourceName, made_ and the clip list in start(), so all four must
// keep the same order. Index 4, for instance, ties safeHouseAudioClip to kSafeHouse and the name
// "safeHouseAudioSource".
enum Slot { kButton, kDismissal, kDice, kWin, kSafeHouse, kPlayer };
platform::AudioSource*& slot(Slot s) { return platform::Device::current().global<SoundBankStatics>().sources[s]; }
constexpr const char* kSourceName[6] = {"buttonAudioSource", "dismissalAudioSource", "diceAudioSource",
                                        "winAudioSource",    "safeHouseAudioSource", "playerAudioSource"};
}  // namespace

platform::AudioSource*& SoundManagerScript::buttonAudioSource() { return slot(kButton); }
platform::AudioSource*& SoundManagerScript::dismissalAudioSource() { return slot(kDismissal); }
platform::AudioSource*& SoundManagerScript::diceAudioSource() { return slot(kDice); }
platform::AudioSource*& SoundManagerScript::winAudioSource() { return slot(kWin); }
platform::AudioSource*& SoundManagerScript::safeHouseAudioSource() { return slot(kSafeHouse); }
platform::AudioSource*& SoundManagerScript::playerAudioSource() { return slot(kPlayer); }

void SoundManagerScript::describe(platform::ClassBuilder<SoundManagerScript>& b) {
    b.field("buttonAudioClip", &SoundManagerScript::buttonAudioClip)
        .field("dismissalAudioClip", &SoundManagerScript::dismissalAudioClip)
        .field("diceAudioClip", &SoundManagerScript::diceAudioClip)
        .field("winAudioClip", &SoundManagerScript::winAudioClip)
        .field("safeHouseAudioClip", &SoundManagerScript::safeHouseAudioClip)
        .field("playerAudioClip", &SoundManagerScript::playerAudioClip)
        .staticField("buttonAudioSource", &SoundManagerScript::buttonAudioSource)
        .staticField("dismissalAudioSource", &SoundManagerScript::dismissalAudioSource)
        .staticField("diceAudioSource", &SoundManagerScript::diceAudioSource)
        .staticField("winAudioSource", &SoundManagerScript::winAudioSource)
        .staticField("safeHouseAudioSource", &SoundManagerScript::safeHouseAudioSource)
        .staticField("playerAudioSource", &SoundManagerScript::playerAudioSource);
}

// Each call adds a further component and never reuses one. The clip arrives by value and is moved
// on, so the caller's own reference stays usable. The returned pointer is valid only as long as
// this object keeps the component.
platform::AudioSource* SoundManagerScript::AddAudio(platform::ClipRef clip, bool playOnAwake, bool loop, float volume) {
    auto& source = gameObject().add<platform::AudioSource>();
    source.clip = std::move(clip);
    source.playOnAwake = playOnAwake;
    source.loop = loop;
    source.volume = volume;
    return &source;
}

// Publishing overwrites whatever the slots held, so the bank that started last is the one heard.
// made_ keeps this bank's own pointers for the comparison in onDestroy.
void SoundManagerScript::start() {
    const platform::ClipRef* clips[6] = {&buttonAudioClip, &dismissalAudioClip, &diceAudioClip,
                                         &winAudioClip,    &safeHouseAudioClip, &playerAudioClip};
    for (int i = 0; i < 6; ++i) {
        platform::AudioSource* s = AddAudio(*clips[i], false, false, kVolume);
        s->traceName = kSourceName[i];
        made_[i] = s;
        slot(static_cast<Slot>(i)) = s;
    }
}

void SoundManagerScript::onDestroy() {
    // A slot is cleared only while it still holds this bank's source. If a new scene's bank has
    // started before the old one is destroyed, the slots already point to the new sources and must
    // survive.
    for (int i = 0; i < 6; ++i)
        if (slot(static_cast<Slot>(i)) == made_[i]) slot(static_cast<Slot>(i)) = nullptr;
}

LUDO_REGISTER_SCRIPT(SoundManagerScript)
