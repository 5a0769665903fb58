// EnterPrivateCodeDialogController: the dialog where a private room's code is typed in.
#pragma once

#include <string>

#include "platform/event.h"
#include "platform/script.h"

namespace platform {
class Button;
class TextField;
}  // namespace platform

class EnterPrivateCodeDialogController : public platform::Script {
    LUDO_SCRIPT(EnterPrivateCodeDialogController)
public:
    static void describe(platform::ClassBuilder<EnterPrivateCodeDialogController>& b);
    void onDestroy() override;

    platform::TextField* inputField = nullptr;
    platform::SceneObject* confirmationText = nullptr;
    platform::Button* joinButton = nullptr;
    platform::SceneObject* GameConfiguration = nullptr;
    platform::SceneObject* failedDialog = nullptr;
    platform::SceneObject* dialog = nullptr;  // the dialog panel itself

    void OpenDialog();
    // The typed code found no room it may join: the dialog again, with its failed note.
    void ShowJoinFailed();
    void CloseDialog();
    void closeFailedDialog();
    void onValueChanged(const std::string& text);
    void JoinByRoomID();

private:
    // Zero means not attached; onDestroy removes the listener while inputField is set and returns
    // this to zero.
    platform::ListenerId listener_ = 0;
};
