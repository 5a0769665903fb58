// ConnectionLostController: kept across scenes; its panel comes up over whatever is shown.
#include "online/lobby/connection_lost_controller.h"

#include "online/lobby/game_manager.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/scene.h"

void ConnectionLostController::describe(platform::ClassBuilder<ConnectionLostController>& b) {
    b.field("panel", &ConnectionLostController::panel)
        .op("showPanel", &ConnectionLostController::showPanel)
        .op("closeApp", &ConnectionLostController::closeApp);
}

// The first instance registers itself and lives on. A later copy, such as one made when its scene
// loads again, finds the place taken and destroys itself; duplicate_ keeps start() from showing
// that copy's panel.
void ConnectionLostController::awake() {
    GameManager& gm = GameManager::Instance();
    if (gm.connectionLost && gm.connectionLost != this) {
        duplicate_ = true;
        device().scenes().destroy(gameObject());
        return;
    }
    gm.connectionLost = this;
    // The object is detached first, so that it does not disappear together with a parent that
    // belongs to the scene.
    gameObject().setParent(nullptr);
    device().scenes().keepAlive(gameObject());
}

void ConnectionLostController::start() {
    if (duplicate_) return;
    if (device().services().internetReachability() == platform::Reachability::NotReachable) showPanel();
}

void ConnectionLostController::onDestroy() {
    GameManager& gm = GameManager::of(device());
    // A duplicate also passes through here, and the test keeps it from wiping the surviving
    // instance's registration.
    if (gm.connectionLost == this) gm.connectionLost = nullptr;
}

// The panel is a child, so it is this whole object that moves to the end of its siblings.
void ConnectionLostController::showPanel() {
    if (!panel) return;
    panel->setActive(true);
    gameObject().setAsLastSibling();  // drawn over the scene
}

void ConnectionLostController::closeApp() { device().services().quit(); }

LUDO_REGISTER_SCRIPT(ConnectionLostController)
