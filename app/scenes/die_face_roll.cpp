// DieFaceRoll: restarts its tumble whenever its object comes back after being hidden.
#include "app/scenes/die_face_roll.h"

#include "app/art/art_names.h"
#include "platform/device.h"
#include "platform/time.h"
#include "platform/widgets.h"

void DieFaceRoll::start() {
    for (int f = 0; f < kFrames; ++f) rolling_[f] = device().pictures().get(app::art::diceRoll(f));
    settled_ = device().pictures().get(app::art::diceFace(face));
}

void DieFaceRoll::update() {
    auto* image = gameObject().get<platform::Image>();
    if (!image) return;
    const unsigned long long frame = device().time().frameCount();
    // Per-frame steps stop while the face is hidden: a gap means it has just been shown again.
    if (frame != lastFrame_ + 1) shownFor_ = 0;
    lastFrame_ = frame;
    shownFor_ += device().time().deltaTime();
    if (shownFor_ < kRollSeconds) {
        const int f = static_cast<int>(shownFor_ / kRollSeconds * kFrames * 2) % kFrames;
        image->picture = rolling_[f];
        gameObject().setRotation((1 - shownFor_ / kRollSeconds) * 40 * ((f % 2) ? 1 : -1));
    } else {
        image->picture = settled_;
        gameObject().setRotation(0);
    }
}

LUDO_REGISTER_SCRIPT(DieFaceRoll)
