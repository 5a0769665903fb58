// ChangeTheme: the board-theme window: two alternative themes unlocked by a rewarded video, and the
// selection of one of the three themes, stored in the preference store.
#pragma once

#include "platform/picture.h"
#include "platform/script.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace settings {
// The parts of a theme card. The default card has only applyButton and mark.
struct ThemeCard {
    platform::Button* button = nullptr;  // pressable while the theme is locked
    platform::Image* tint = nullptr;
    platform::Image* mark = nullptr;
    platform::PictureRef markPicture;  // the picture the card was built with (the lock)
    platform::Text* label = nullptr;
    platform::SceneObject* applyButton = nullptr;
    platform::SceneObject* videoBadge = nullptr;
};
// The selected theme from the keys: 1 when "Theme 1" is 1, else 2 when "Theme 2" is 1, else 0.
int selectedTheme(platform::Device& device);
}  // namespace settings

class ChangeTheme : public platform::Script {
    LUDO_SCRIPT(ChangeTheme)
public:
    static void describe(platform::ClassBuilder<ChangeTheme>& b);

    platform::SceneObject* theme1 = nullptr;
    platform::SceneObject* theme2 = nullptr;
    platform::SceneObject* default_theme = nullptr;
    platform::PictureRef tick;
    platform::SceneObject* scripts = nullptr;  // carries keyback
    settings::ThemeCard card1, card2, cardDefault;

    void start() override;
    // The back key closes the window like its close button.
    void update() override;
    // Shows the three cards' states from the keys (each time the window becomes visible).
    void OnEnable();

    void Theme1();
    void Theme2();
    void ChangeTheme1();
    void ChangeTheme2();
    void Apply_theme1();
    void Apply_theme2();
    void Apply_Default();
    void Closing_btn();

private:
    void showCard(settings::ThemeCard& c, const char* unlockKey, const char* themeKey, float lockedAlpha);
    void unlock(settings::ThemeCard& c, const char* unlockKey, const char* themeKey);
    void select(settings::ThemeCard& c);
    void offerApply(settings::ThemeCard& c);
    void watchVideo(int adpos);
    bool shownOnce_ = false;  // the cards have been shown from the keys at least once
};
