// MainControl: the app-wide audio holder with the sound-effects and vibration switches.
#pragma once

#include <string_view>

#include "platform/audio.h"
#include "platform/script.h"

class MainControl : public platform::Script {
    LUDO_SCRIPT(MainControl)
public:
    static void describe(platform::ClassBuilder<MainControl>& b);

    bool check = true;                          // vibration switch
    bool soundcheck = true;                     // sound-effects switch
    platform::AudioSource* ad = nullptr;        // button click
    platform::AudioSource* mad = nullptr;       // background music
    platform::AudioSource* diceroll = nullptr;  // the source on the holder's own object
    platform::ClipRef dicerolls;

    // The surviving holder of the current device (null until one has started).
    static MainControl*& instsnce();

    void start() override;
    void onDestroy() override;

    void Togglr();
    void Soundmaneger();
    void Vibe();

private:
    // Flips an off/on preference: stores 1 when it reads 0, otherwise 0.
    void flipKey(std::string_view key);
};
