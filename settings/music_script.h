// MusicScript: a menu's music button (silences the background music) or sound button (disables
// every audio source of the scene).
#pragma once

#include <vector>

#include "platform/picture.h"
#include "platform/script.h"

namespace platform {
class AudioSource;
class Button;
}  // namespace platform

class MusicScript : public platform::Script {
    LUDO_SCRIPT(MusicScript)
public:
    static void describe(platform::ClassBuilder<MusicScript>& b);

    platform::PictureRef orignalsprite, changeSprite;            // music on, music off
    platform::PictureRef soundOrignalSprite, soundChangeSprite;  // sounds on, sounds off
    int counter = 0;
    int counterMusic = 0;
    platform::Button* musicBtn = nullptr;
    platform::Button* soundBtn = nullptr;
    std::vector<platform::AudioSource*> allAudioSources;
    platform::AudioSource* AllAudioSource = nullptr;

    // App-wide: true = every audio source of a scene with a MusicScript is disabled.
    static bool& MusicCheck();
    // App-wide: set when the music is silenced; nothing reads it.
    static bool& soundCheck();

    void start() override;
    // Enables or disables every audio source of the scene, sources made later included.
    void update() override;
    void changeBtnSprite();
    void musicBtnSprite();

private:
    void listSources();
};
