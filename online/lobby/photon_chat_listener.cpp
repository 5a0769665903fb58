// The invitation dialog: shown on an invitation, answered with accept or reject.
#include "online/lobby/photon_chat_listener.h"

#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/set_my_data.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/services.h"
#include "platform/widgets.h"

// Shows an incoming private-game invitation and carries out the player's answer.
// showInvitationDialog stores the sender, room code and stake, then a button calls hideDialog with
// "accepted" or "rejected". Acceptance copies the stake to GameManager and either joins at once
// through JoinRoom or, when the player sits in a room, asks the account manager to leave first.
// JoinRoom reads the stake from GameManager, so hideDialog must have run before it.
void PhotonChatListener::describe(platform::ClassBuilder<PhotonChatListener>& b) {
    b.field("dialog", &PhotonChatListener::dialog)
        .field("sender", &PhotonChatListener::sender)
        .field("roomCode", &PhotonChatListener::roomCode)
        .field("stake", &PhotonChatListener::stake)
        .op("acceptInvitation", &PhotonChatListener::acceptInvitation)
        .op("rejectInvitation", &PhotonChatListener::rejectInvitation)
        .op("JoinAcceptedInvitation", &PhotonChatListener::JoinAcceptedInvitation);
}

// Registers the object that carries this script, not the panel in the dialog field, so the
// invitation can be delivered while the panel is hidden.
void PhotonChatListener::awake() { GameManager::of(device()).invitationDialog = &gameObject(); }

void PhotonChatListener::onDestroy() {
    auto& gm = GameManager::of(device());
    // Clears the entry only if it is still this object, so a listener registered later is kept.
    if (gm.invitationDialog == &gameObject()) gm.invitationDialog = nullptr;
}

void PhotonChatListener::showInvitationDialog(const std::string& senderId, const std::string& name, int stakeValue,
                                              const std::string& code) {
    // Any nonzero setting drops the invitation before anything is stored, so an earlier one stays
    // unchanged.
    if (device().prefs().getInt(StaticStrings::PrivateRoomKey(), 0) != 0) {
        device().log().info("Invitations OFF");
        return;
    }
    // There is one set of fields, so a newer invitation replaces an unanswered one and the buttons
    // then answer the newer.
    sender = senderId;
    roomCode = code;
    stake = stakeValue;
    if (stakeText) stakeText->text = lobby::formatInt(stakeValue);
    // Restores the choice between accept and reject, whatever state the buttons were left in.
    if (acceptButton) acceptButton->setActive(true);
    if (rejectButton) rejectButton->setActive(true);
    if (okButton) okButton->setActive(false);
    if (text) text->text = name + " invite you to private room.";
    if (dialog) dialog->setActive(true);
}

void PhotonChatListener::hideDialog(const std::string& answer) {
    if (dialog) dialog->setActive(false);
    // A refusal leaves the player where they were (in a room or not).
    if (answer != "accepted") return;
    auto& gm = GameManager::of(device());
    // Set before either way of joining, because JoinRoom compares the player's coins with
    // payoutCoins.
    gm.type = MyGameType::Private;
    gm.JoinedByID = true;
    gm.payoutCoins = stake;
    // Leaving first needs the room service, a current room and the account manager. If one is
    // missing, the join is tried directly.
    auto* rooms = platform::onlineServices(device()).rooms;
    if (rooms && rooms->inRoom() && gm.playfabManager)
        gm.playfabManager->leaveRoomThenJoinInvitation();
    else
        JoinRoom(answer);
}

void PhotonChatListener::JoinRoom(const std::string& answer) {
    // Only the exact text "accepted" goes on; any other answer ends here without effect.
    if (answer != "accepted") return;
    auto& gm = GameManager::of(device());
    // The coins must cover the stake: 400 coins against a stake of 500 open the too-few-coins
    // dialog and no join is made, while exactly 500 are enough.
    if (gm.myPlayerData.GetCoins() < gm.payoutCoins) {
        if (gm.dialog) gm.dialog->setActive(true);
        return;
    }
    // The waiting room opens right after the join is requested, without checking a result here.
    if (gm.playfabManager) gm.playfabManager->JoinRoomByName(roomCode);
    if (gm.matchPlayerObject)
        if (auto* opener = gm.matchPlayerObject->get<SetMyData>()) {
            opener->MatchPlayer();
            opener->setBackButton(false);
        }
}

LUDO_REGISTER_SCRIPT(PhotonChatListener)
