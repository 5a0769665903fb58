// PlayFabManager's invitations: private-game invitations sent and received over the chat service.
#include "online/lobby/game_manager.h"
#include "online/lobby/photon_chat_listener.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/room_keys.h"
#include "platform/chat.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/services.h"

// Sends the invitation as one tagged chat message and then notes the friend in gm.invitationID,
// which OnPrivateMessage clears when that friend writes back. Without a chat service nothing is
// sent and invitationID keeps its old value.
void PlayFabManager::challengeFriend(const std::string& friendId, const std::string& stakeAndCode) {
    auto& gm = GameManager::of(device());
    auto* chat = platform::onlineServices(device()).chat;
    if (!chat) return;
    chat->sendPrivateMessage(friendId, lobby::invitationMessage(gm.nameMy, stakeAndCode));
    gm.invitationID = friendId;
}

void PlayFabManager::OnPrivateMessage(const std::string& sender, const std::string& message) {
    auto* chat = platform::onlineServices(device()).chat;
    if (chat && sender == chat->userId()) return;  // our own message, delivered back to us
    auto& gm = GameManager::of(device());
    if (message.find(lobby::kInvitationTag) != std::string::npos) {
        std::string why;
        // A message that carries the tag but does not parse leaves its reason in `why` and opens
        // no dialog.
        if (auto invitation = lobby::parseInvitation(message, &why)) {
            PhotonChatListener* dialog = gm.invitationDialog ? gm.invitationDialog->get<PhotonChatListener>() : nullptr;
            if (dialog)
                dialog->showInvitationDialog(sender, invitation->senderName, invitation->stake, invitation->roomCode);
        } else {
            device().log().info("Invitation refused: " + why);
        }
    }
    // Any message from the invited friend ends the pending invitation, tagged or not; messages
    // from other senders leave it standing.
    if (!gm.invitationID.empty() && gm.invitationID == sender) gm.invitationID = "";
}

void PlayFabManager::leaveRoomThenJoinInvitation() {
    auto* rooms = platform::onlineServices(device()).rooms;
    if (!rooms || !rooms->inRoom()) return;
    // Raised before leaveRoom(), so that the flag is already set if the service reports the
    // departure during the call.
    joinInvitationAfterLeave_ = true;
    rooms->leaveRoom();
}
