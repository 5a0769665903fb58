// SubControl and Vibmus: the menu settings panel's three switch buttons (sound effects, music,
// vibration), each showing an on or an off picture, driven through the audio holder.
#pragma once

#include "platform/picture.h"
#include "platform/script.h"
#include "platform/widgets.h"

class MainControl;

namespace settings {
// Shows `picture` on the button: on its icon (the child named after it + "Icon") when it has one,
// otherwise on its own image.
void showPicture(platform::Button* button, const platform::PictureRef& picture);
}  // namespace settings

class SubControl : public platform::Script {
    LUDO_SCRIPT(SubControl)
public:
    static void describe(platform::ClassBuilder<SubControl>& b);

    MainControl* mc = nullptr;
    platform::Button* button = nullptr;     // sound effects
    platform::Button* mcbtn = nullptr;      // music
    platform::Button* vibration = nullptr;  // vibration
    platform::PictureRef on, off, mon, moff, von, voff;

    // Sets the three pictures from the stored keys and pauses or resumes the holder's music.
    void awake() override;
};

class Vibmus : public platform::Script {
    LUDO_SCRIPT(Vibmus)
public:
    static void describe(platform::ClassBuilder<Vibmus>& b);

    MainControl* bc = nullptr;
    platform::Button* sndbutton = nullptr;
    platform::Button* mcbutton = nullptr;
    platform::Button* vibration = nullptr;
    platform::PictureRef on, off, mon, moff, von, voff;

    void awake() override;
    void start() override;

    // Each reads its key, acts for the new state, then flips the key through the holder.
    void Soundbtn();
    void Musicbtn();
    void Vibebutton();
    // The click sound of any menu button, when sound effects are on.
    void PlayonClick();
};
