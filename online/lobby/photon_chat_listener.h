// PhotonChatListener: the invitation dialog of the menu scene (accept or reject a private game).
#pragma once

#include <string>

#include "platform/script.h"

namespace platform {
class Text;
}

class PhotonChatListener : public platform::Script {
    LUDO_SCRIPT(PhotonChatListener)
public:
    static void describe(platform::ClassBuilder<PhotonChatListener>& b);
    void awake() override;
    void onDestroy() override;

    platform::SceneObject* dialog = nullptr;  // the panel shown and hidden
    platform::Text* text = nullptr;
    platform::Text* stakeText = nullptr;
    platform::SceneObject* acceptButton = nullptr;
    platform::SceneObject* rejectButton = nullptr;
    platform::SceneObject* okButton = nullptr;
    std::string sender;
    std::string roomCode;
    int stake = 0;

    // Opens the dialog unless invitations are switched off ("EnablePrivateRoomRequestes" 1). The
    // name is shown as text only.
    void showInvitationDialog(const std::string& senderId, const std::string& name, int stakeValue,
                              const std::string& code);
    void hideDialog(const std::string& answer);
    void JoinRoom(const std::string& answer);
    // The answer buttons and the join that waits for a room to be left.
    void acceptInvitation() { hideDialog("accepted"); }
    void rejectInvitation() { hideDialog("rejected"); }
    void JoinAcceptedInvitation() { JoinRoom("accepted"); }
};
