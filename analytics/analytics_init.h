// AnalyticsInit and CrashlysticsInit: start-up of the analytics and crash-report provider.
#pragma once

#include "platform/script.h"

class AnalyticsInit : public platform::Script {
    LUDO_SCRIPT(AnalyticsInit)
public:
    static void describe(platform::ClassBuilder<AnalyticsInit>&) {}
    void start() override;
};

class CrashlysticsInit : public platform::Script {
    LUDO_SCRIPT(CrashlysticsInit)
public:
    static void describe(platform::ClassBuilder<CrashlysticsInit>&) {}
    void start() override;
};
