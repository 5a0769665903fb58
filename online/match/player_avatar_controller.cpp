// PlayerAvatarController: the finished and left looks of a seat panel.
#include "online/match/player_avatar_controller.h"

// Switches a seat panel's look when its player leaves or takes a place. Both methods work directly
// on the widgets bound here and skip those the scene left unset. The finished flag decides between
// the two looks: once it is set, leaving changes nothing.
void PlayerAvatarController::describe(platform::ClassBuilder<PlayerAvatarController>& b) {
    b.field("Name", &PlayerAvatarController::Name);
    b.field("Avatar", &PlayerAvatarController::Avatar);
    b.field("leftRoomObject", &PlayerAvatarController::leftRoomObject);
    b.field("MainObject", &PlayerAvatarController::MainObject);
    b.field("Crown", &PlayerAvatarController::Crown);
    b.field("Position", &PlayerAvatarController::Position);
    b.field("PositionSprites", &PlayerAvatarController::PositionSprites);
    b.field("Active", &PlayerAvatarController::Active);
    b.field("finished", &PlayerAvatarController::finished);
    b.field("reconnecting", &PlayerAvatarController::reconnecting);
    b.field("PlayerLeftRoomAudio", &PlayerAvatarController::PlayerLeftRoomAudio);
    b.op("PlayerLeftRoom", &PlayerAvatarController::PlayerLeftRoom);
}

void PlayerAvatarController::PlayerLeftRoom() {
    if (finished) return;
    if (PlayerLeftRoomAudio) PlayerLeftRoomAudio->play();
    Active = false;
    if (Name) Name->text.clear();
    // Relative to the current scale, so a panel at 1.5 shrinks to 1.2.
    if (MainObject) MainObject->setLocalScale(MainObject->localScale() * 0.8f);
    if (leftRoomObject) leftRoomObject->setActive(true);
}

void PlayerAvatarController::setPositionSprite(int place) {
    if (!Position) return;
    // Places count from 1 and the list from 0: place 2 takes PositionSprites[1]. A place outside
    // the list keeps the picture already there, and the image is shown either way.
    if (place >= 1 && place <= static_cast<int>(PositionSprites.size())) Position->picture = PositionSprites[place - 1];
    Position->gameObject().setActive(true);
}

LUDO_REGISTER_SCRIPT(PlayerAvatarController)
