// Clickcontrol: click sound and the theme window's opening.
#include "settings/clickcontrol.h"

#include "platform/audio.h"
#include "settings/change_theme.h"
#include "settings/exit_dialog.h"
#include "settings/main_control.h"
#include "settings/menu_audio.h"

// Plays the click sound and opens the theme window on behalf of menu buttons. awake() looks the
// audio holder up once, and PlayonClick then follows the holder's soundcheck field rather than the
// stored key. Without a holder or a click source, a click stays silent.
void Clickcontrol::describe(platform::ClassBuilder<Clickcontrol>& b) {
    b.field("mc", &Clickcontrol::mc)
        .field("theme_window", &Clickcontrol::theme_window)
        .field("script", &Clickcontrol::script)
        .op("PlayonClick", &Clickcontrol::PlayonClick)
        .op("Theme_window", &Clickcontrol::Theme_window);
}

void Clickcontrol::awake() { mc = settings::findHolder(device()); }

void Clickcontrol::PlayonClick() {
    if (!mc || !mc->ad) return;
    if (mc->soundcheck)
        mc->ad->play();
    else
        mc->ad->stop();
}

void Clickcontrol::Theme_window() {
    if (theme_window) {
        theme_window->setActive(true);
        // Called by hand so that the cards are redrawn from the stored keys at every opening.
        if (auto* window = theme_window->get<ChangeTheme>()) window->OnEnable();
    }
    if (script)
        if (auto* k = script->get<keyback>()) k->setEnabled(false);
}

LUDO_REGISTER_SCRIPT(Clickcontrol)
