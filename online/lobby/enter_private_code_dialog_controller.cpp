// The code-entry dialog of private rooms.
#include "online/lobby/enter_private_code_dialog_controller.h"

#include "online/lobby/game_configration_controller.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "platform/widgets.h"

// Takes a typed room code, allows joining once it is long enough and hands it to the
// PlayFabManager. OpenDialog hooks the text field and resets the widgets, onValueChanged then
// follows the typing, and JoinByRoomID closes the dialog and starts the game through the
// configuration screen. ShowJoinFailed brings the dialog back with its failed note.
void EnterPrivateCodeDialogController::describe(platform::ClassBuilder<EnterPrivateCodeDialogController>& b) {
    b.field("joinButton", &EnterPrivateCodeDialogController::joinButton)
        .op("OpenDialog", &EnterPrivateCodeDialogController::OpenDialog)
        .op("CloseDialog", &EnterPrivateCodeDialogController::CloseDialog)
        .op("closeFailedDialog", &EnterPrivateCodeDialogController::closeFailedDialog)
        .op("JoinByRoomID", &EnterPrivateCodeDialogController::JoinByRoomID);
}

void EnterPrivateCodeDialogController::OpenDialog() {
    if (dialog) dialog->setActive(true);
    if (inputField) {
        // The listener is added on the first opening only; a zero id means none is registered, so
        // reopening does not add a second.
        if (listener_ == 0)
            listener_ = inputField->onValueChanged.add([this](const std::string& t) { onValueChanged(t); });
        inputField->setText("");
    }
    // Set after the field is emptied: if that raises the change event, onValueChanged has just
    // shown this text for a length of 0.
    if (confirmationText) confirmationText->setActive(false);
    if (joinButton) joinButton->interactable = false;
}

void EnterPrivateCodeDialogController::onDestroy() {
    // The listener captures this, so it must not outlive the script when the field does.
    if (inputField && listener_ != 0) inputField->onValueChanged.remove(listener_);
    listener_ = 0;
}

void EnterPrivateCodeDialogController::CloseDialog() {
    if (dialog) dialog->setActive(false);
}

void EnterPrivateCodeDialogController::ShowJoinFailed() {
    if (dialog) dialog->setActive(true);
    if (failedDialog) failedDialog->setActive(true);
}

void EnterPrivateCodeDialogController::closeFailedDialog() {
    if (failedDialog) failedDialog->setActive(false);
}

void EnterPrivateCodeDialogController::onValueChanged(const std::string& text) {
    // Seven characters keep the button off and the text visible; eight or more switch both.
    const bool complete = text.size() >= 8;
    if (confirmationText) confirmationText->setActive(!complete);
    if (joinButton) joinButton->interactable = complete;
}

void EnterPrivateCodeDialogController::JoinByRoomID() {
    auto& gm = GameManager::of(device());
    if (!gm.playfabManager || !inputField) return;
    // A refused code leaves the dialog open and the game unstarted.
    if (!gm.playfabManager->JoinPrivateRoomByCode(inputField->text(), failedDialog)) return;
    CloseDialog();
    if (GameConfiguration)
        if (auto* c = GameConfiguration->get<GameConfigrationController>()) c->startGame();
}

LUDO_REGISTER_SCRIPT(EnterPrivateCodeDialogController)
