// UpdateCoinsFrameValue: a coin-balance label that follows the balance ("20 000").
#pragma once

#include "platform/script.h"

namespace platform {
// Pairs a text widget with the balance it last showed; while the widget is null, currentValue
// still follows the balance.
class Text;
}

class UpdateCoinsFrameValue : public platform::Script {
    LUDO_SCRIPT(UpdateCoinsFrameValue)
public:
    static void describe(platform::ClassBuilder<UpdateCoinsFrameValue>& b);
    void start() override;

    int currentValue = 0;
    platform::Text* text = nullptr;

    void UpdateValue();
};
