// SetMyData: opens the waiting room with the local player's avatar, and shows or hides its back button.
#pragma once

#include "platform/script.h"

namespace platform {
class Image;
class Text;
}  // namespace platform
class ControlAvatars;

class SetMyData : public platform::Script {
    LUDO_SCRIPT(SetMyData)
public:
    static void describe(platform::ClassBuilder<SetMyData>& b);

    platform::Image* avatarImage = nullptr;
    platform::Text* nameText = nullptr;
    platform::SceneObject* backButton = nullptr;
    ControlAvatars* controlAvatars = nullptr;

    void MatchPlayer();
    void setBackButton(bool shown);
};
