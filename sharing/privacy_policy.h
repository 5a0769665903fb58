// The privacy consent gate of the start scene: Privacypolicycontroller decides whether the gate
// shows, PrivacyPress (on the gate panel) accepts, opens the policy page, or leaves.
#pragma once

#include "platform/script.h"

// "Private": 1 or absent = consent not given (the gate shows), any other value = given.
inline constexpr const char* kPrivacyConsentKey = "Private";

class Privacypolicycontroller : public platform::Script {
    LUDO_SCRIPT(Privacypolicycontroller)
public:
    static void describe(platform::ClassBuilder<Privacypolicycontroller>& b);

    platform::SceneObject* privacypolicy = nullptr;
    platform::SceneObject* maincon = nullptr;
    platform::SceneObject* startscripts = nullptr;
    int check = 1;

    void awake() override;
    void start() override;
    // The Delete key removes the consent, so that the gate shows at the next start of the scene.
    void update() override;
};

class PrivacyPress : public platform::Script {
    LUDO_SCRIPT(PrivacyPress)
public:
    static void describe(platform::ClassBuilder<PrivacyPress>& b);

    platform::SceneObject* maincontrol = nullptr;
    platform::SceneObject* stascr = nullptr;

    void PressToPlay();
    void OpenLink();
    // While the gate is shown the back key leaves the app.
    void update() override;
};
