// Rotateme: turns its object about z at a steady speed.
#pragma once

#include "platform/script.h"

class Rotateme : public platform::Script {
    LUDO_SCRIPT(Rotateme)
public:
    static void describe(platform::ClassBuilder<Rotateme>& b) {
        b.field("rotationsPerMinute", &Rotateme::rotationsPerMinute);
    }
    float rotationsPerMinute = 10;
    void update() override;
};
