// AnalyticsInit and CrashlysticsInit: the dependency check and, when it passes, crash reports on.
#include "analytics/analytics_init.h"

#include "platform/analytics.h"
#include "platform/log.h"

void AnalyticsInit::start() {
    if (platform::AnalyticsProvider* p = platform::analyticsProvider(device()))
        p->checkAndFixDependencies([](const platform::DependencyStatus&) {});
}

void CrashlysticsInit::start() {
    platform::AnalyticsProvider* p = platform::analyticsProvider(device());
    if (!p) return;
    platform::Device* dev = &device();
    // The completion may run off the main thread: it touches the provider and the log only.
    p->checkAndFixDependencies([p, dev](const platform::DependencyStatus& st) {
        if (st.available) {
            p->obtainDefaultConnection();
            p->setAnalyticsCollectionEnabled(true);
        } else {
            dev->log().error("Could not resolve all fire base dependecies: " + st.status);
        }
    });
}

LUDO_REGISTER_SCRIPT(AnalyticsInit)
LUDO_REGISTER_SCRIPT(CrashlysticsInit)
