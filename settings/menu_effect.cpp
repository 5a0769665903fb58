// MenuEffect: hidden at start, shown after a random delay with a random animation speed.
#include "settings/menu_effect.h"

#include "platform/animation.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/widgets.h"

// Hides the object's image and brings it back, animated, after a random delay of under a second.
// The name "start" is bound here to startEffect, so the delayed call in start() reaches that
// method and not start() itself.
void MenuEffect::describe(platform::ClassBuilder<MenuEffect>& b) { b.op("start", &MenuEffect::startEffect); }

void MenuEffect::start() {
    if (auto* img = gameObject().get<platform::Image>()) img->setEnabled(false);
    invoke("start", device().random().range(0.0f, 0.999f));
}

void MenuEffect::startEffect() {
    if (auto* img = gameObject().get<platform::Image>()) img->setEnabled(true);
    if (auto* anim = gameObject().get<platform::Animator>()) {
        // A speed of 0.2, for example, stretches the animation to five times its normal length.
        anim->speed = device().random().range(0.1f, 0.299f);
        anim->play("Menu_Effect");
    }
}

LUDO_REGISTER_SCRIPT(MenuEffect)
