// StaticGameVariablesController: the cross-scene container on "StaticGameVariablesContainer": the
// five analytics events and the shared avatar and emoji pictures.
#pragma once

#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/script.h"

class StaticGameVariablesController : public platform::Script {
    LUDO_SCRIPT(StaticGameVariablesController)
public:
    static void describe(platform::ClassBuilder<StaticGameVariablesController>& b);

    std::vector<platform::PictureRef> avatars;
    std::vector<platform::PictureRef> emoji;
    int emojiPerPack = 12;
    int packsCount = 6;
    // Objects of the sign-in screen; the container outlives it, so they are held by handle.
    platform::Handle<platform::SceneObject> faceBookBtn;
    platform::Handle<platform::SceneObject> playAsAGuest;
    platform::Handle<platform::SceneObject> loading;

    // The first container keeps itself alive; a copy brought by a later scene removes itself.
    void awake() override;
    void start() override;

    void EnteredMainScreen(const std::string& frostCharges);
    void LoginasGeust();
    void EnteredMenuScene(int name);
    void Facebookevent(int gestid);
    void LocalPlayerEntered();
    void destroy();

private:
    bool duplicate_ = false;
};
