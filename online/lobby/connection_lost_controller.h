// ConnectionLostController: the connection-lost panel, shown without internet and when a sign-in fails.
#pragma once

#include "platform/script.h"

class ConnectionLostController : public platform::Script {
    LUDO_SCRIPT(ConnectionLostController)
public:
    static void describe(platform::ClassBuilder<ConnectionLostController>& b);

    // The panel, a child of this object ("connectionLostPanel").
    platform::SceneObject* panel = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void showPanel();
    // The panel's close button: quits the application.
    void closeApp();

private:
    bool duplicate_ = false;
};
