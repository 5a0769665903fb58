// Opening the waiting room.
#include "online/lobby/set_my_data.h"

#include "online/lobby/control_avatars.h"
#include "online/lobby/game_manager.h"
#include "platform/widgets.h"

// Copies the local player's picture and name from the device's GameManager into the waiting room,
// then resets controlAvatars; references that are not set are skipped.
void SetMyData::describe(platform::ClassBuilder<SetMyData>& b) { b.field("backButton", &SetMyData::backButton); }

void SetMyData::MatchPlayer() {
    const auto& gm = GameManager::of(device());
    // Without an avatar in GameManager the widget keeps the picture it has.
    if (avatarImage && gm.avatarMy) avatarImage->picture = gm.avatarMy;
    if (nameText) nameText->text = gm.nameMy;
    if (controlAvatars) controlAvatars->reset();
}

void SetMyData::setBackButton(bool shown) {
    if (backButton) backButton->setActive(shown);
}

LUDO_REGISTER_SCRIPT(SetMyData)
