// PhotonChatListener2: shows an incoming friend request and answers it.
#include "online/match/photon_chat_listener2.h"

#include "platform/animation.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/services.h"

// Collects friend requests and shows them one at a time in a dialog. showRequest queues a request,
// showNext moves the oldest one into friendID and the dialog, and either answer hides the dialog
// and brings up the next. While hold is set requests only gather, until release lets them through.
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
    // A second request from the same player while the first waits adds nothing.
    for (const auto& w : waiting_)
        if (w.first == senderId) return;
    // The request on screen has already left the queue, so it needs its own check. friendID keeps
    // its value after the dialog closes, which is why shown is asked as well.
    if (shown() && friendID == senderId) return;
    waiting_.emplace_back(senderId, senderName);
    if (hold) device().log().info("Friend request from " + senderName + " held until the match is over");
    if (!hold && !shown()) showNext();
}

void PhotonChatListener2::release() {
    hold = false;
    // A dialog that is already open stays; answering it brings up the next request, as hold is now
    // off.
    if (!shown()) showNext();
}

bool PhotonChatListener2::shown() const { return dialog && dialog->activeSelf(); }

void PhotonChatListener2::showNext() {
    if (waiting_.empty()) return;
    // The pair is copied, not referenced, because pop_front destroys the original while both
    // strings are still needed.
    const auto [senderId, senderName] = waiting_.front();
    waiting_.pop_front();
    friendID = senderId;
    // Over whatever window is open by now (the results).
    gameObject().setAsLastSibling();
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
        // The callback keeps the window's id rather than a pointer, and the device rather than
        // this object, since the scene may have changed before the backend answers. The window is
        // then looked up again and skipped if it is gone.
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
    // The dialog closes without waiting for the backend. The friend request must be sent before
    // this point, because showNext overwrites friendID.
    hide();
    if (!hold) showNext();
}

// Nothing is sent to the backend. The player is then neither queued nor on screen, so a new
// request from the same player is shown again.
void PhotonChatListener2::RejectFriend() {
    hide();
    if (!hold) showNext();
}

LUDO_REGISTER_SCRIPT(PhotonChatListener2)
