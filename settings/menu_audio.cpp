// Finding the audio holder and resuming music without restarting it.
#include "settings/menu_audio.h"

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "settings/main_control.h"

namespace settings {

MainControl* findHolder(platform::Device& device) {
    if (MainControl* held = MainControl::instsnce()) return held;
    return device.scenes().findObjectOfType<MainControl>(true);
}

void resumeMusic(platform::AudioSource* music) {
    if (!music) return;
    if (music->isPaused())
        music->unPause();
    else if (!music->isPlaying())
        music->play();
}

}  // namespace settings
