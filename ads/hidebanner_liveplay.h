// HidebannerLiveplay: the online match removes the banner when it starts.
#pragma once

#include "platform/script.h"

class HidebannerLiveplay : public platform::Script {
    LUDO_SCRIPT(HidebannerLiveplay)
public:
    static void describe(platform::ClassBuilder<HidebannerLiveplay>&) {}
    void start() override;
};
