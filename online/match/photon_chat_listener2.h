// PhotonChatListener2: the match scene's friend-request dialog (accept adds the friend at the backend).
// Requests that arrive while the match is being played wait, so that nothing pops up over the
// board; they show one at a time once the match is over for this player.
#pragma once

#include <deque>
#include <string>
#include <utility>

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

    // While `hold` is on (the match scene turns it on while the match runs) a request waits; so
    // does one that arrives while another is on screen, until that one is answered.
    bool hold = false;
    void showRequest(const std::string& senderId, const std::string& senderName);
    // Turns `hold` off and shows the first waiting request.
    void release();
    // The requests waiting to be shown (sender id, sender name), oldest first.
    const std::deque<std::pair<std::string, std::string>>& waiting() const { return waiting_; }
    void AcceptFriend();
    void RejectFriend();

private:
    void hide();
    void showNext();
    bool shown() const;
    std::deque<std::pair<std::string, std::string>> waiting_;
};
