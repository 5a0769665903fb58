// ChangeTheme: the cards' states, unlocking after a rewarded video, and applying a theme.
#include "settings/change_theme.h"

#include "ads/ad_mob_manager.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/widgets.h"
#include "settings/exit_dialog.h"

namespace settings {
// The choice is stored as two flags, not one number. Theme 1 wins if both are set, and 0, the
// default theme, is what remains when neither is.
int selectedTheme(platform::Device& device) {
    const platform::Prefs& p = device.prefs();
    if (p.getInt("Theme 1", 0) == 1) return 1;
    if (p.getInt("Theme 2", 0) == 1) return 2;
    return 0;
}
}  // namespace settings

namespace {
void show(platform::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
// One mark object serves two purposes, the locked picture and the tick of the selected theme, so
// the picture is set each time the mark is shown.
void markOn(settings::ThemeCard& c, const platform::PictureRef& picture) {
    if (!c.mark) return;
    c.mark->gameObject().setActive(true);
    c.mark->picture = picture;
}
void markOff(settings::ThemeCard& c) {
    if (c.mark) c.mark->gameObject().setActive(false);
}
// The alpha is given on a 0 to 255 scale and divided for the colour: 150 becomes about 0.59, 255
// fully opaque.
void tint(settings::ThemeCard& c, float alpha255) {
    if (c.tint) c.tint->color = platform::Color{1, 1, 1, alpha255 / 255.0f};
}
// Read from the button, not from the prefs: showCard turns the button off on an unlocked card. The
// answer is right only after showCard has run, and a card without a button counts as locked.
bool unlocked(const settings::ThemeCard& c) { return c.button && !c.button->interactable; }
}  // namespace

void ChangeTheme::describe(platform::ClassBuilder<ChangeTheme>& b) {
    b.field("theme1", &ChangeTheme::theme1)
        .field("theme2", &ChangeTheme::theme2)
        .field("default_theme", &ChangeTheme::default_theme)
        .field("tick", &ChangeTheme::tick)
        .field("scripts", &ChangeTheme::scripts)
        .op("Theme1", &ChangeTheme::Theme1)
        .op("Theme2", &ChangeTheme::Theme2)
        .op("ChangeTheme1", &ChangeTheme::ChangeTheme1)
        .op("ChangeTheme2", &ChangeTheme::ChangeTheme2)
        .op("Apply_theme1", &ChangeTheme::Apply_theme1)
        .op("Apply_theme2", &ChangeTheme::Apply_theme2)
        .op("Apply_Default", &ChangeTheme::Apply_Default)
        .op("Closing_btn", &ChangeTheme::Closing_btn);
}

// The opener shows the cards as it opens the window; the start step does it only for a window
// that became visible some other way, so the first opening shows (and logs) them once.
void ChangeTheme::start() {
    if (!shownOnce_) OnEnable();
}

// Escape takes the same path as the close button, so the keyback script is switched on again
// either way.
void ChangeTheme::update() {
    if (device().input().getKeyDown(platform::Key::Escape)) Closing_btn();
}

// Draws a card from the stored flags in one of three states: locked (dimmed by lockedAlpha,
// clickable, its own mark), unlocked with Apply offered, or unlocked and selected with the tick.
void ChangeTheme::showCard(settings::ThemeCard& c, const char* unlockKey, const char* themeKey, float lockedAlpha) {
    const platform::Prefs& p = device().prefs();
    if (p.getInt(unlockKey, 0) == 1) {
        tint(c, 255);
        if (c.button) c.button->interactable = false;
        show(c.videoBadge, false);
        // Removes the locked picture first; the mark comes back with the tick if this theme is the
        // selected one.
        markOff(c);
        if (c.label) c.label->text.clear();
        if (p.getInt(themeKey, 0) == 1) {
            show(c.applyButton, false);
            markOn(c, tick);
        } else {
            show(c.applyButton, true);
        }
    } else {
        tint(c, lockedAlpha);
        if (c.button) c.button->interactable = true;
        markOn(c, c.markPicture);
        show(c.applyButton, false);
    }
}

void ChangeTheme::OnEnable() {
    shownOnce_ = true;
    showCard(card1, "UnlockTheme1", "Theme 1", 150);
    showCard(card2, "UnlockTheme2", "Theme 2", 155);
    const platform::Prefs& p = device().prefs();
    const bool anyUnlocked = p.getInt("UnlockTheme1", 0) == 1 || p.getInt("UnlockTheme2", 0) == 1;
    const bool anySelected = p.getInt("Theme 1", 0) == 1 || p.getInt("Theme 2", 0) == 1;
    // The default card has the tick unless some theme is unlocked and some theme is selected. With
    // theme 1 unlocked but not applied, the tick stays on the default card.
    if (!anyUnlocked || !anySelected) {
        show(cardDefault.applyButton, false);
        markOn(cardDefault, tick);
        device().log().info(anyUnlocked ? "else if block conition" : "If conition");
    } else {
        markOff(cardDefault);
        show(cardDefault.applyButton, true);
        device().log().info("else else block conition");
    }
}

// The position is stored before the video is requested, and stays stored when no ad manager is
// live, in which case nothing is shown.
void ChangeTheme::watchVideo(int adpos) {
    AdMobManager::adpos() = adpos;
    if (AdMobManager* m = AdMobManager::live()) m->showRewardVideo();
}

void ChangeTheme::Theme1() { watchVideo(1); }
void ChangeTheme::Theme2() { watchVideo(2); }

void ChangeTheme::unlock(settings::ThemeCard& c, const char* unlockKey, const char* themeKey) {
    // Must come before showCard, which reads this key back and would otherwise draw the card
    // locked. The theme key is left alone: unlocking does not apply the theme.
    device().prefs().setInt(unlockKey, 1);
    showCard(c, unlockKey, themeKey, 255);  // the unlocked look: no lock, no video offer, Apply
}

void ChangeTheme::ChangeTheme1() { unlock(card1, "UnlockTheme1", "Theme 1"); }
void ChangeTheme::ChangeTheme2() { unlock(card2, "UnlockTheme2", "Theme 2"); }

void ChangeTheme::select(settings::ThemeCard& c) {
    markOn(c, tick);
    show(c.applyButton, false);
}

void ChangeTheme::offerApply(settings::ThemeCard& c) {
    show(c.applyButton, true);
    markOff(c);
}

// Both flags are written, so that applying one theme also clears the other.
void ChangeTheme::Apply_theme1() {
    device().prefs().setInt("Theme 1", 1);
    device().prefs().setInt("Theme 2", 0);
    select(card1);
    offerApply(cardDefault);
    // A locked card is skipped, since offerApply would hide its locked mark and offer Apply
    // without an unlock.
    if (unlocked(card2)) offerApply(card2);
}

void ChangeTheme::Apply_theme2() {
    device().prefs().setInt("Theme 1", 0);
    device().prefs().setInt("Theme 2", 1);
    select(card2);
    offerApply(cardDefault);
    if (unlocked(card1)) offerApply(card1);
}

// The default theme has no key of its own: clearing both flags is what makes selectedTheme return
// 0.
void ChangeTheme::Apply_Default() {
    device().prefs().setInt("Theme 1", 0);
    device().prefs().setInt("Theme 2", 0);
    select(cardDefault);
    if (unlocked(card2)) offerApply(card2);
    if (unlocked(card1)) offerApply(card1);
}

void ChangeTheme::Closing_btn() {
    gameObject().setActive(false);
    if (scripts)
        if (auto* k = scripts->get<keyback>()) k->setEnabled(true);
}

LUDO_REGISTER_SCRIPT(ChangeTheme)
