// ColliderController's growth routine and Collider2's reset.
#include "offline/collider_controller.h"

#include "platform/device.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
// Serves both as the end point of the lerp and as the exact final scale, so the growth cannot
// finish at a different size.
constexpr platform::Vec3 kGrown{1.7f, 1.7f, 1.7f};
}

void ColliderController::describe(platform::ClassBuilder<ColliderController>& b) {
    b.field("col1", &ColliderController::col1)
        .optional()
        .field("isExit", &ColliderController::isExit)
        .op("LerpUp", &ColliderController::LerpUp);
}

// LerpUp takes its target from col1, so col1 is set before the routine is started. Clearing isExit
// keeps an earlier exit from making the next update() shrink the new object.
void ColliderController::onTriggerEnter(platform::SceneObject& other) {
    col1 = &other;
    isExit = false;
    startRoutine("LerpUp");
}

platform::Routine ColliderController::LerpUp() {
    // Follows the object by id: one destroyed meanwhile ends the growth quietly.
    const platform::ObjectId target = col1 ? col1->id() : platform::kNoObject;
    float progress = 0;
    while (true) {
        platform::SceneObject* o = device().scenes().findById(target);
        if (!o) co_return;
        // Tested before the lerp, so a progress beyond 1 is never passed to it and the last write
        // is exactly kGrown.
        if (progress > 1) {
            o->setLocalScale(kGrown);
            co_return;
        }
        // Halfway, at progress 0.5, each axis is 1 + 0.5 * 0.7 = 1.35.
        o->setLocalScale(platform::Vec3::lerp(platform::Vec3::one(), kGrown, progress));
        // Scaled by frame time, so the duration does not depend on the frame rate: a 0.04 second
        // frame adds 0.2.
        progress += 5 * device().time().deltaTime();
        co_await platform::WaitFrame{};
    }
}

void ColliderController::onTriggerExit(platform::SceneObject& other) {
    other.setLocalScale(platform::Vec3::one());
    isExit = true;
}

void ColliderController::update() {
    // The flag makes the reset run once per exit instead of on every frame.
    if (!isExit) return;
    if (col1) col1->setLocalScale(platform::Vec3::one());
    isExit = false;
}

void Collider2::onTriggerEnter(platform::SceneObject& other) { other.setLocalScale(platform::Vec3::one()); }

LUDO_REGISTER_SCRIPT(ColliderController)
LUDO_REGISTER_SCRIPT(Collider2)
