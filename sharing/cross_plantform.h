// CrossPlantform: three buttons, each opening the store page of another game by the same maker.
#pragma once

#include "platform/script.h"

class CrossPlantform : public platform::Script {
    LUDO_SCRIPT(CrossPlantform)
public:
    static void describe(platform::ClassBuilder<CrossPlantform>& b);
    void OpenGame1();
    void OpenGame2();
    void OpenGame3();
};
