// Rotateme: degrees per frame from rotations per minute and the frame's duration.
#include "offline/rotateme.h"

#include "platform/device.h"
#include "platform/input.h"
#include "platform/time.h"

void Rotateme::update() {
    const float dt = device().time().deltaTime();
    if (!decorative) {
        gameObject().rotate(rotationsPerMinute * 6 * dt);
        return;
    }
    const platform::Input& input = device().input();
    if (input.getPointer() || input.getPointerDown() || input.getPointerUp()) sinceTouch_ = 0;
    sinceTouch_ += dt;
    if (sinceTouch_ < idleAfterSeconds) {
        gameObject().rotate(rotationsPerMinute * 6 * dt);
        untilStep_ = 0;
        return;
    }
    untilStep_ -= dt;
    if (untilStep_ > 0) return;
    gameObject().rotate(idleRotationsPerMinute * 6 * idleStepSeconds);
    untilStep_ += idleStepSeconds;
    if (untilStep_ < 0) untilStep_ = idleStepSeconds;  // a long frame does not queue steps up
}

LUDO_REGISTER_SCRIPT(Rotateme)
