// EditProfileController: the profile editor — the avatar choice (built-in or the social picture)
// and the name.
#pragma once

#include <string>
#include <vector>

#include "platform/script.h"

namespace platform {
class Button;
class Image;
class Text;
class TextField;
}  // namespace platform

class EditProfileController : public platform::Script {
    LUDO_SCRIPT(EditProfileController)
public:
    static void describe(platform::ClassBuilder<EditProfileController>& b);

    platform::TextField* changeName = nullptr;
    platform::SceneObject* gridView = nullptr;
    platform::SceneObject* panel = nullptr;
    std::string avatarIndex;
    platform::Text* PlayerNameMain = nullptr;
    platform::Image* PlayerAvatarMain = nullptr;
    platform::Image* preview = nullptr;  // optional: the chosen picture, large
    std::vector<platform::Button*> buttons;
    std::vector<std::string> choices;  // the choice of each button, in the same order

    // Opens the panel with one button per avatar choice.
    void OpenEditor();
    void Choose(int button);
    void Save();
    void Close();
};
