// PhotonChatListener2: shows an incoming friend request and answers it.
#include "online/match/photon_chat_listener2.h"

#include "platform/animation.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/services.h"

void PhotonChatListener2::describe(platform::ClassBuilder<PhotonChatListener2>& b) {
    b.field("text", &PhotonChatListener2::text);
    b.field("rejectButton", &PhotonChatListener2::rejectButton);
    b.field("acceptButton", &PhotonChatListener2::acceptButton);
    b.field("addedFriendWindow", &PhotonChatListener2::addedFriendWindow);
    b.field("friendID", &PhotonChatListener2::friendID);
    b.field("animator", &PhotonChatListener2::animator);
    b.op("AcceptFriend", &PhotonChatListener2::AcceptFriend);
    b.op("RejectFriend", &PhotonChatListener2::RejectFriend);
}

void PhotonChatListener2::start() {
    if (!animator) animator = gameObject().get<platform::Animator>();
}

void PhotonChatListener2::showRequest(const std::string& senderId, const std::string& senderName) {
    friendID = senderId;
    if (dialog) dialog->setActive(true);
    if (acceptButton) acceptButton->setActive(true);
    if (rejectButton) rejectButton->setActive(true);
    if (text) text->text = senderName + " wants to add you to Friends";
    if (animator) animator->play("AddFriendAnimation");
}

void PhotonChatListener2::hide() {
    if (animator) animator->play("InvitationDialogHide");
    if (dialog) dialog->setActive(false);
}

void PhotonChatListener2::AcceptFriend() {
    if (auto* backend = platform::onlineServices(device()).backend) {
        platform::SceneObject* window = addedFriendWindow;
        const platform::ObjectId windowId = window ? window->id() : platform::kNoObject;
        platform::Device* dev = &device();
        backend->addFriend(friendID, [dev, windowId](const platform::ServiceStatus& st) {
            if (!st.ok()) {
                dev->log().info(std::string("Error adding friend: ") + platform::serviceErrorName(st.code));
                return;
            }
            if (auto* w = dev->scenes().findById(windowId)) w->setActive(true);
            dev->log().info("Added friend successfully");
        });
    }
    hide();
}

void PhotonChatListener2::RejectFriend() { hide(); }

LUDO_REGISTER_SCRIPT(PhotonChatListener2)
