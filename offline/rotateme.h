// Rotateme: turns its object about z at a steady speed.
#pragma once

#include "platform/script.h"

class Rotateme : public platform::Script {
    LUDO_SCRIPT(Rotateme)
public:
    static void describe(platform::ClassBuilder<Rotateme>& b) {
        b.field("rotationsPerMinute", &Rotateme::rotationsPerMinute).field("decorative", &Rotateme::decorative);
    }
    float rotationsPerMinute = 10;
    // A decoration (a title's star), not a sign that something is under way: once nobody has touched
    // the screen for idleAfterSeconds it creeps on at idleRotationsPerMinute in steps of
    // idleStepSeconds, so that an idle screen is redrawn twice a second instead of every frame. A
    // touch brings the full speed back.
    bool decorative = false;
    float idleAfterSeconds = 8;
    float idleRotationsPerMinute = 1;
    float idleStepSeconds = 0.5f;
    void update() override;

private:
    float sinceTouch_ = 0;
    float untilStep_ = 0;
};
