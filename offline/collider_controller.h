// ColliderController and Collider2: trigger areas that resize whatever enters them.
#pragma once

#include "platform/script.h"

// Grows an entering object to 1.7 times its size over about 0.2 seconds; back to 1 when it leaves.
class ColliderController : public platform::Script {
    LUDO_SCRIPT(ColliderController)
public:
    static void describe(platform::ClassBuilder<ColliderController>& b);

    platform::SceneObject* col1 = nullptr;
    bool isExit = false;

    void onTriggerEnter(platform::SceneObject& other) override;
    void onTriggerExit(platform::SceneObject& other) override;
    void update() override;
    platform::Routine LerpUp();
};

// Resets an entering object to its full size.
class Collider2 : public platform::Script {
    LUDO_SCRIPT(Collider2)
public:
    static void describe(platform::ClassBuilder<Collider2>&) {}
    void onTriggerEnter(platform::SceneObject& other) override;
};
