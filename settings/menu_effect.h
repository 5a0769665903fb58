// MenuEffect: a decorative menu picture that appears after a random delay and plays its animation.
#pragma once

#include "platform/script.h"

class MenuEffect : public platform::Script {
    LUDO_SCRIPT(MenuEffect)
public:
    static void describe(platform::ClassBuilder<MenuEffect>& b);
    void start() override;
    // The delayed operation "start": shows the picture and plays "Menu_Effect" at a random speed.
    void startEffect();
};
