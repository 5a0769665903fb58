// Rotateme: degrees per frame from rotations per minute and the frame's duration.
#include "offline/rotateme.h"

#include "platform/device.h"
#include "platform/time.h"

void Rotateme::update() { gameObject().rotate(rotationsPerMinute * 6 * device().time().deltaTime()); }

LUDO_REGISTER_SCRIPT(Rotateme)
