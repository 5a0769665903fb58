// PhotonChatListener2: the match scene's friend-request dialog (accept adds the friend at the backend).
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/script.h"
#include "platform/widgets.h"

class PhotonChatListener2 : public platform::Script {
    LUDO_SCRIPT(PhotonChatListener2)
public:
    static void describe(platform::ClassBuilder<PhotonChatListener2>& b);

    platform::Text* text = nullptr;
    platform::SceneObject* rejectButton = nullptr;
    platform::SceneObject* acceptButton = nullptr;
    platform::SceneObject* addedFriendWindow = nullptr;
    platform::SceneObject* dialog = nullptr;
    std::string friendID;
    platform::Animator* animator = nullptr;  // the dialog's animations; the one on this object by default

    void start() override;

    void showRequest(const std::string& senderId, const std::string& senderName);
    void AcceptFriend();
    void RejectFriend();

private:
    void hide();
};
