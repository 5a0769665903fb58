// The menu settings panel's switch buttons: pictures from the stored keys, and the three toggles.
#include "settings/menu_switches.h"

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/prefs.h"
#include "settings/main_control.h"
#include "settings/menu_audio.h"

namespace settings {
// Draws and handles the three switch buttons, whose state lives in the stored keys, where 0 means
// on. SubControl sets pictures and music once in awake(), while Vibmus handles the presses. A
// press reads the key, updates the picture and the holder's field or audio source, and flips the
// key last. This helper serves both classes and changes nothing when the button or the image is
// missing.
void showPicture(platform::Button* button, const platform::PictureRef& picture) {
    if (!button) return;
    platform::SceneObject& o = button->gameObject();
    // A button named "Sound" would look for a child "SoundIcon"; if that child exists but has no
    // image, the button's own image is not used instead.
    platform::SceneObject* icon = o.findChild(o.name() + "Icon");
    if (auto* img = (icon ? *icon : o).get<platform::Image>()) img->picture = picture;
}
}  // namespace settings

namespace {
// Both classes have the same six picture members, so one template registers them without a common
// base class.
template <class T>
void describeSwitchPictures(platform::ClassBuilder<T>& b) {
    b.field("on", &T::on)
        .field("off", &T::off)
        .field("mon", &T::mon)
        .field("moff", &T::moff)
        .field("von", &T::von)
        .field("voff", &T::voff);
}
}  // namespace

void SubControl::describe(platform::ClassBuilder<SubControl>& b) {
    b.field("mc", &SubControl::mc)
        .field("button", &SubControl::button)
        .field("mcbtn", &SubControl::mcbtn)
        .field("vibration", &SubControl::vibration);
    describeSwitchPictures(b);
}

void SubControl::awake() {
    mc = settings::findHolder(device());
    const platform::Prefs& prefs = device().prefs();
    settings::showPicture(button, prefs.getInt("Mute", 0) != 0 ? off : on);
    const bool silent = prefs.getInt("Silent", 0) != 0;
    settings::showPicture(mcbtn, silent ? moff : mon);
    // findHolder may return a holder whose start() has not run yet, so mad can still be null; that
    // start() applies "Silent" again.
    if (mc && mc->mad) {
        if (silent)
            mc->mad->pause();
        else
            settings::resumeMusic(mc->mad);
    }
    settings::showPicture(vibration, prefs.getInt("Vibrate", 0) != 0 ? voff : von);
}

void Vibmus::describe(platform::ClassBuilder<Vibmus>& b) {
    b.field("bc", &Vibmus::bc)
        .field("sndbutton", &Vibmus::sndbutton)
        .field("mcbutton", &Vibmus::mcbutton)
        .field("vibration", &Vibmus::vibration)
        .op("Soundbtn", &Vibmus::Soundbtn)
        .op("Musicbtn", &Vibmus::Musicbtn)
        .op("Vibebutton", &Vibmus::Vibebutton)
        .op("PlayonClick", &Vibmus::PlayonClick);
    describeSwitchPictures(b);
}

void Vibmus::awake() { bc = settings::findHolder(device()); }

void Vibmus::start() { settings::showPicture(vibration, device().prefs().getInt("Vibrate", 0) != 0 ? voff : von); }

void Vibmus::Soundbtn() {
    if (!bc) return;
    // The key still holds the old state: with "Mute" at 1 this press switches sound on, and Togglr
    // then stores 0.
    if (device().prefs().getInt("Mute", 0) != 0) {
        settings::showPicture(sndbutton, on);
        if (bc->ad) bc->ad->play();
        bc->soundcheck = true;
    } else {
        settings::showPicture(sndbutton, off);
        bc->soundcheck = false;
        if (bc->ad) bc->ad->stop();
    }
    // Togglr reads the key again and inverts it, so calling it before the test above would send
    // the press into the wrong branch.
    bc->Togglr();
}

void Vibmus::Musicbtn() {
    if (!bc) return;
    if (device().prefs().getInt("Silent", 0) != 0) {
        settings::showPicture(mcbutton, mon);
        if (bc->mad) {
            // Switching off sets the volume to 0 as well as pausing, so without this line the
            // resumed music would be inaudible.
            bc->mad->volume = 1;
            settings::resumeMusic(bc->mad);
            bc->mad->setEnabled(true);
        }
    } else {
        settings::showPicture(mcbutton, moff);
        if (bc->mad) {
            bc->mad->volume = 0;
            bc->mad->pause();
        }
    }
    bc->Soundmaneger();
}

void Vibmus::Vibebutton() {
    if (!bc) return;
    if (device().prefs().getInt("Vibrate", 0) != 0) {
        settings::showPicture(vibration, von);
        // One vibration confirms the switch to on; switching off gives none.
        device().services().vibrate();
        bc->check = true;
    } else {
        settings::showPicture(vibration, voff);
        bc->check = false;
    }
    bc->Vibe();
}

void Vibmus::PlayonClick() {
    if (!bc || !bc->ad) return;
    if (bc->soundcheck)
        bc->ad->play();
    else
        bc->ad->stop();
}

LUDO_REGISTER_SCRIPT(SubControl)
LUDO_REGISTER_SCRIPT(Vibmus)
