// FacebookFriendsMenu: the friends panel of the online menu: backend friends with their online marks,
// challenges to the player's private room, removal with a confirmation, social-network friends to
// invite, and a name filter.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/chat.h"
#include "platform/picture.h"
#include "platform/script.h"

namespace platform {
class Button;
class Text;
class TextField;
}  // namespace platform

class PlayFabManager;

class FacebookFriendsMenu : public platform::Script, private platform::ChatListener {
    LUDO_SCRIPT(FacebookFriendsMenu)
public:
    static void describe(platform::ClassBuilder<FacebookFriendsMenu>& b);

    // A row template: makes a row under `list` (scale 1) with the children "FriendName",
    // "Avatar/FriendAvatar" and "InviteFriendButton" (and, for backend rows, "DeleteFriend" and a
    // PlayFabFriendScript).
    using RowTemplate = std::function<platform::SceneObject&(platform::SceneObject& list)>;

    platform::SceneObject* list = nullptr;
    RowTemplate friendPrefab;   // social-network friends
    RowTemplate friendPrefab2;  // backend friends
    platform::SceneObject* friendsMenu = nullptr;
    platform::SceneObject* mainMenu = nullptr;
    platform::TextField* filterInputField = nullptr;
    PlayFabManager* playFabManager = nullptr;
    platform::SceneObject* confirmDialog = nullptr;
    platform::Text* confirmDialogText = nullptr;
    platform::Button* confirmDialogButton = nullptr;
    std::vector<platform::SceneObject*> friendsObjects;
    std::vector<platform::PictureRef> playersAvatars;
    // Rows made in one frame at most: a long list appears over a few frames and never stalls one.
    int rowsPerFrame = 6;
    // Sends the private-game invitation (the room manager's challengeFriend) with "stake;code".
    std::function<void(const std::string& friendId, const std::string& stakeAndCode)> sendChallenge;

    // A name longer than 13 characters: its first 12 and "...".
    static std::string displayName(const std::string& name);

    void start() override;
    void update() override;
    void onDestroy() override;

    // Fetches the friends and opens the panel (the menu's friends button).
    void GetPlayfabFriends();
    void addPlayFabFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                           const std::vector<std::string>& pictures);
    void updateName(int i, const std::string& name);
    void showFriends(const std::vector<std::string>& names, const std::vector<std::string>& ids,
                     const std::vector<std::string>& pictureAddresses);
    void AddFacebookFriend(const std::string& name, const std::string& id, const std::string& pictureAddress);
    void updateFriendStatus(int status, const std::string& id);
    void ChallengeFriend(const std::string& id);
    void InviteFriend(const std::string& id);
    void RemoveFriend(const std::string& id, platform::SceneObject* row);
    void removeFriendRequest(const std::string& id, platform::SceneObject* row);
    void FilterFriends();
    void hideFriends();

    // The rows still waiting to be made.
    std::size_t pendingRows() const { return pending_.size(); }
    // The last fetch found no friend at all (no backend friend, no social friend to invite).
    bool hasNoFriends() const { return ids_.empty() && friendsObjects.empty() && pending_.empty(); }

private:
    struct PendingRow {
        int position;  // in the fetched list
        std::string id, name, avatarIndex, avatarUrl;
    };
    void onStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) override;
    void makeBackendRow(const PendingRow& p);
    void fillAvatar(platform::SceneObject& row, const PendingRow& p);
    void applyFilter(platform::SceneObject& row, const std::string& filter) const;
    void download(platform::ObjectId imageObject, const std::string& address);
    void askInvitableFriends(unsigned fetch);
    platform::ChatClient* chat_ = nullptr;
    std::vector<std::string> ids_;
    std::vector<std::string> names_;
    std::deque<PendingRow> pending_;
    unsigned fetch_ = 0;  // answers of an earlier opening are dropped
};
