// FacebookFriendsMenu: fetching the friends, their rows as their records arrive, online marks,
// challenges, removal and the name filter.
#include "friends/facebook_friends_menu.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "analytics/static_game_variables_controller.h"
#include "friends/play_fab_friend_script.h"
#include "online/lobby/decimal_text.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/static_strings.h"
#include "platform/answer.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/picture_download.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/social_account.h"
#include "platform/widgets.h"

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which the bytes of non-ASCII letters can be where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Gives null when the row has no "FriendName" child or that child has no Text. Callers then leave
// the label alone or treat the name as empty.
platform::Text* nameLabel(platform::SceneObject& row) {
    platform::SceneObject* o = row.findChild("FriendName");
    return o ? o->get<platform::Text>() : nullptr;
}

// Gives null when the child or its Button is missing, and the caller then skips wiring that
// button, so a row prefab may lack one.
platform::Button* childButton(platform::SceneObject& row, const char* name) {
    platform::SceneObject* o = row.findChild(name);
    return o ? o->get<platform::Button>() : nullptr;
}

}  // namespace

// Binds members and operations to the quoted names. The row prefabs, the filter field, the confirm
// dialog's text and button, and sendChallenge are not bound here, and the methods test them before
// use.
void FacebookFriendsMenu::describe(platform::ClassBuilder<FacebookFriendsMenu>& b) {
    b.field("list", &FacebookFriendsMenu::list)
        .field("friendsMenu", &FacebookFriendsMenu::friendsMenu)
        .field("mainMenu", &FacebookFriendsMenu::mainMenu)
        .field("confirmDialog", &FacebookFriendsMenu::confirmDialog)
        .field("friendsObjects", &FacebookFriendsMenu::friendsObjects)
        .field("rowsPerFrame", &FacebookFriendsMenu::rowsPerFrame)
        .op("GetPlayfabFriends", &FacebookFriendsMenu::GetPlayfabFriends)
        .op("FilterFriends", &FacebookFriendsMenu::FilterFriends)
        .op("hideFriends", &FacebookFriendsMenu::hideFriends);
}

// Shortens a name of more than 13 characters to its first 12 and "...". A name of exactly 13 stays
// whole, while one of 14 becomes 12 letters and three dots.
std::string FacebookFriendsMenu::displayName(const std::string& name) {
    // Counted in characters, not bytes, so a cut never splits a letter of a UTF-8 name.
    std::size_t chars = 0, cut = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so skipping them counts the first byte of
    // each character.
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
            // With 12 characters already counted, i is the byte where the thirteenth begins. After
            // twelve two-byte letters the cut is at 24.
            if (chars == 12) cut = i;
            ++chars;
        }
    return chars > 13 ? name.substr(0, cut) + "..." : name;
}

// Hooks the menu up to what drives it later: the filter field calls FilterFriends and the chat
// client calls onStatusUpdate. onDestroy undoes the chat and game manager links.
void FacebookFriendsMenu::start() {
    GameManager& gm = GameManager::of(device());
    playFabManager = gm.playfabManager;
    // The slot is taken only if free, so a menu registered earlier keeps it.
    if (!gm.facebookFriendsMenu) gm.facebookFriendsMenu = &gameObject();
    if (filterInputField) filterInputField->onValueChanged.add([this](const std::string&) { FilterFriends(); });
    // Kept as a member so that onDestroy detaches from the same client. It may be null, and then
    // no live status changes arrive.
    chat_ = platform::onlineServices(device()).chat;
    if (chat_) chat_->addListener(this);
}

void FacebookFriendsMenu::onDestroy() {
    // Without this the chat client would go on calling a destroyed menu.
    if (chat_) chat_->removeListener(this);
    chat_ = nullptr;
    GameManager& gm = GameManager::of(device());
    // Compared first, so that a menu which did not get the slot leaves the other one's entry in
    // place.
    if (gm.facebookFriendsMenu == &gameObject()) gm.facebookFriendsMenu = nullptr;
}

// Spreads row building over frames: with rowsPerFrame at 10, 25 waiting friends take three frames.
// Rows appear in the order their records arrived, and a value of zero or less makes none.
void FacebookFriendsMenu::update() {
    for (int n = 0; n < rowsPerFrame && !pending_.empty(); ++n) {
        // makeBackendRow works on a reference to the front entry, so the entry is popped only
        // afterwards.
        makeBackendRow(pending_.front());
        pending_.pop_front();
    }
}

// Asks for the friend list, then for one record per friend. The list answer resets the panel
// through addPlayFabFriends, and each record that has a name then queues a row for update() to
// build.
void FacebookFriendsMenu::GetPlayfabFriends() {
    device().log().info("IND");
    platform::Backend* backend = platform::onlineServices(device()).backend;
    if (!backend) {
        device().log().error("Playfab Error: no backend service on this device");
        return;
    }
    // Numbers this fetch, and the callbacks carry the number along. If fetch 3 is still under way
    // when hideFriends raises the counter to 4, its late answers no longer match and are dropped.
    const unsigned fetch = ++fetch_;
    backend->getFriendsList(
        true, platform::boundTo(*this, [this, fetch](const platform::FriendsResult& r) {
            if (fetch != fetch_) return;
            if (!r.status.ok()) {
                device().log().error("Playfab Error: " + r.status.message);
                return;
            }
            device().log().info("Friends list Playfab: " + std::to_string(r.friends.size()));
            std::vector<std::string> ids, names, watched;
            // Looked up again because the callback runs later and does not capture the outer
            // pointer. If it is gone, the ids are still listed and watched, but no records are
            // asked for.
            platform::Backend* backend = platform::onlineServices(device()).backend;
            for (std::size_t i = 0; i < r.friends.size(); ++i) {
                const platform::FriendInfo& f = r.friends[i];
                ids.push_back(f.friendPlayFabId);
                device().log().info("Title: " + f.displayName);
                // An empty placeholder keeps names in step with ids, and addPlayFabFriends queues
                // no row for it.
                names.emplace_back();
                watched.push_back(f.friendPlayFabId);
                if (!backend) continue;
                // The record is read by the friend's id, never by its display name: a display name is
                // the friend's own choice and could name another player's record.
                backend->getUserData(
                    f.friendPlayFabId, platform::boundTo(*this, [this, fetch, i](const platform::UserDataResult& rec) {
                        // i points into ids_ and names_, which addPlayFabFriends fills further
                        // down in the list callback. Record answers must therefore arrive after
                        // that call: it also clears pending_, so a row queued earlier would be
                        // lost.
                        if (fetch != fetch_ || i >= names_.size()) return;
                        if (!rec.status.ok()) {
                            device().log().error("Data updated error " + rec.status.message);
                            return;
                        }
                        // A missing key reads as an empty string instead of failing the whole
                        // record.
                        auto get = [&rec](const char* key) {
                            const auto it = rec.data.find(key);
                            return it == rec.data.end() ? std::string() : it->second;
                        };
                        const std::string name = get("PlayerName");
                        device().log().info("Added " + name);
                        names_[i] = name;
                        // A friend whose record has no PlayerName gets no row.
                        if (!name.empty())
                            pending_.push_back(
                                {static_cast<int>(i), ids_[i], name, get("AvatarIndex"), get("PlayerAvatarUrl")});
                    }));
            }
            GameManager& gm = GameManager::of(device());
            // The ids watched since the previous fetch are dropped before the new ones are added,
            // so friends no longer on the list stop being followed. The watched list lives in the
            // game manager, which lets a later menu remove what an earlier one added.
            if (platform::ChatClient* chat = platform::onlineServices(device()).chat) {
                if (!gm.friendsIDForStatus.empty()) chat->removeFriends(gm.friendsIDForStatus);
                if (!watched.empty()) chat->addFriends(watched);
            }
            gm.friendsIDForStatus = watched;
            // Must come before the branches below, because it destroys the existing rows and would
            // take freshly added Facebook rows with it.
            addPlayFabFriends(ids, names, {});
            // Facebook players also get rows for friends they can invite. For others the call with
            // empty lists adds no rows and just makes the panel visible.
            if (device().prefs().getString("LoggedType") == "Facebook")
                askInvitableFriends(fetch);
            else
                showFriends({}, {}, {});
        }));
}

// Adds its rows directly when the answer comes, not through pending_. The panel is shown first, so
// the friends already fetched are visible even if the social service is absent or fails.
void FacebookFriendsMenu::askInvitableFriends(unsigned fetch) {
    if (friendsMenu) friendsMenu->setActive(true);
    platform::SocialAccount* social = platform::socialAccount(device());
    if (!social) {
        device().log().info("Something went wrong. no social-network service on this device");
        return;
    }
    social->graphQuery("/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)",
                       platform::boundTo(*this, [this, fetch](const platform::SocialGraphResult& r) {
                           if (fetch != fetch_) return;
                           if (!r.error.empty()) {
                               device().log().info("Something went wrong. " + r.error);
                               return;
                           }
                           // With exceptions turned off, malformed text gives a discarded value,
                           // which the next test catches.
                           const auto json = nlohmann::json::parse(r.json, nullptr, false);
                           // The order matters: operator[] on a const object needs the key to
                           // exist, so contains() is asked first. It is also false for anything
                           // that is not an object.
                           if (json.is_discarded() || !json.contains("data") || !json["data"].is_array()) {
                               device().log().info("Something went wrong. the answer is not a friends list");
                               return;
                           }
                           // Fields of the wrong kind read as empty: the answer comes from outside.
                           auto text = [](const nlohmann::json& o, const char* key) {
                               const auto it = o.find(key);
                               return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
                           };
                           for (const auto& f : json["data"]) {
                               if (!f.is_object()) continue;
                               // Stays empty unless picture, data and url are all present with the
                               // right kinds. The row is then made without a download.
                               std::string picture;
                               if (auto p = f.find("picture"); p != f.end() && p->is_object())
                                   if (auto data = p->find("data"); data != p->end() && data->is_object())
                                       picture = text(*data, "url");
                               // An entry without an id is skipped, since its invite button would
                               // have nobody to address.
                               if (!text(f, "id").empty()) AddFacebookFriend(text(f, "name"), text(f, "id"), picture);
                           }
                       }));
}

// Starts a new list: old rows are destroyed, waiting ones dropped, and the ids and names stored
// for the record answers to index. The third parameter is not used.
void FacebookFriendsMenu::addPlayFabFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                                            const std::vector<std::string>& /*pictures*/) {
    if (platform::SceneObject* c = device().scenes().find("StaticGameVariablesContainer"))
        if (auto* s = c->get<StaticGameVariablesController>()) playersAvatars = s->avatars;
    // The rows are destroyed while the list still names them, then the list is cleared so that no
    // pointer to a destroyed row remains.
    for (platform::SceneObject* row : friendsObjects) device().scenes().destroy(*row);
    friendsObjects.clear();
    pending_.clear();
    if (friendsMenu) friendsMenu->setActive(true);
    ids_ = ids;
    names_ = names;
    // Makes both lists equally long, so an index valid for ids_ is valid for names_ too. Five ids
    // with three names get two empty names.
    names_.resize(ids_.size());
    // A row is made once its friend's name is known (updateName), a few rows a frame.
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (!names_[i].empty()) pending_.push_back({static_cast<int>(i), ids_[i], names_[i], "", ""});
}

// An index out of range is ignored, which covers a list that has since become shorter. Each call
// with a non-empty name queues one more row, without avatar data.
void FacebookFriendsMenu::updateName(int i, const std::string& name) {
    if (i < 0 || i >= static_cast<int>(ids_.size())) return;
    names_[i] = name;
    if (!name.empty()) pending_.push_back({i, ids_[i], name, "", ""});
}

// Builds one row from the friend prefab: label, buttons, avatar, known status and current filter.
// Without a list or prefab nothing is made, and update() still discards the entry.
void FacebookFriendsMenu::makeBackendRow(const PendingRow& p) {
    if (!list || !friendPrefab2) return;
    platform::SceneObject& row = friendPrefab2(*list);
    row.setLocalScale({1, 1, 1});
    if (platform::Text* t = nameLabel(row)) t->text = displayName(p.name);
    auto* script = row.get<PlayFabFriendScript>();
    // updateFriendStatus finds the row by this id when a chat status arrives.
    if (script) script->playfabID = p.id;
    if (platform::Button* invite = childButton(row, "InviteFriendButton")) {
        // Cleared first, so a press runs just the handler added below. That handler copies the id,
        // because p belongs to a queue entry that is popped right after this method returns.
        invite->removeAllListeners();
        invite->addListener([this, id = p.id] { ChallengeFriend(id); });
    }
    if (platform::Button* del = childButton(row, "DeleteFriend")) {
        del->removeAllListeners();
        // Holding the row by reference works here because the button is part of that row and is
        // pressed while the row exists.
        del->addListener([this, id = p.id, &row] { RemoveFriend(id, &row); });
    }
    fillAvatar(row, p);
    friendsObjects.push_back(&row);
    // A mark reported before the row existed still shows.
    if (script)
        for (const auto& entry : GameManager::of(device()).friendsStatuses)
            if (entry.size() >= 2 && entry[0] == p.id)
                if (auto code = lobby::parseInt32(entry[1])) script->showStatus(*code);
    // FilterFriends runs when the text changes, so a row made while a filter is already typed in
    // has to be filtered here.
    if (filterInputField) applyFilter(row, filterInputField->text());
}

// Chooses between a built-in avatar, picked by index, and a downloaded one, marked by the index
// "fb". With "fb" and no address the prefab's own picture stays.
void FacebookFriendsMenu::fillAvatar(platform::SceneObject& row, const PendingRow& p) {
    platform::SceneObject* o = row.findChild("FriendAvatar");
    auto* img = o ? o->get<platform::Image>() : nullptr;
    if (!img) return;
    o->setActive(true);
    if (p.avatarIndex != "fb") {
        // Text that is not a number counts as 0, and an index outside the list falls back to the
        // first avatar: with 30 avatars, "42" and "-1" both show number 0.
        const int index = lobby::parseInt32(p.avatarIndex).value_or(0);
        if (!playersAvatars.empty())
            img->picture = playersAvatars[index >= 0 && index < static_cast<int>(playersAvatars.size()) ? index : 0];
    } else if (!p.avatarUrl.empty()) {
        download(o->id(), p.avatarUrl);
    }
}

// Takes the image's object id, not a pointer, and looks it up again when the picture arrives. The
// row may have been destroyed by then.
void FacebookFriendsMenu::download(platform::ObjectId imageObject, const std::string& address) {
    platform::PictureDownload* pictures = platform::pictureDownload(device());
    if (!pictures) return;
    // The picture is only shown: a download that comes back after its row has gone is dropped.
    pictures->download(address, platform::boundTo(*this, [this, imageObject](const platform::PictureDownloadResult& r) {
                           if (!r.ok()) {
                               device().log().error("Picture download failed: " + r.error);
                               return;
                           }
                           if (platform::SceneObject* o = device().scenes().findById(imageObject))
                               if (auto* img = o->get<platform::Image>()) img->picture = r.picture;
                       }));
}

// Adds rows to those already there, up to the shorter of names and ids, and a missing picture
// address counts as empty. Of the stored statuses only "2" is applied here, while makeBackendRow
// applies any code that parses.
void FacebookFriendsMenu::showFriends(const std::vector<std::string>& names, const std::vector<std::string>& ids,
                                      const std::vector<std::string>& pictureAddresses) {
    if (friendsMenu) friendsMenu->setActive(true);
    const std::size_t n = std::min(names.size(), ids.size());
    for (std::size_t i = 0; i < n; ++i) {
        AddFacebookFriend(names[i], ids[i], i < pictureAddresses.size() ? pictureAddresses[i] : "");
        for (const auto& entry : GameManager::of(device()).friendsStatuses)
            if (entry.size() >= 2 && entry[0] == ids[i] && entry[1] == "2")
                if (auto* s = friendsObjects.back()->get<PlayFabFriendScript>()) s->showStatus(2);
    }
}

// Builds a row whose button sends an app invitation rather than a challenge. It sets no playfabID,
// which is what updateFriendStatus matches on.
void FacebookFriendsMenu::AddFacebookFriend(const std::string& name, const std::string& id,
                                            const std::string& pictureAddress) {
    if (!list || !friendPrefab) return;
    platform::SceneObject& row = friendPrefab(*list);
    row.setLocalScale({1, 1, 1});
    if (platform::Text* t = nameLabel(row)) t->text = displayName(name);
    if (platform::Button* invite = childButton(row, "InviteFriendButton")) {
        invite->removeAllListeners();
        invite->addListener([this, id] { InviteFriend(id); });
    }
    if (platform::SceneObject* avatar = row.findChild("FriendAvatar"); avatar && !pictureAddress.empty())
        download(avatar->id(), pictureAddress);
    friendsObjects.push_back(&row);
}

// Stores the status in the game manager as a pair of user and number text, then updates the rows
// on screen. The stored pair lets makeBackendRow mark a row that is built later.
void FacebookFriendsMenu::onStatusUpdate(const std::string& user, int status, bool, const std::string&) {
    device().log().info("STATUS UPDATE CHAT!");
    device().log().info("Status change for: " + user + " to: " + std::to_string(status));
    GameManager& gm = GameManager::of(device());
    bool found = false;
    // An existing entry is overwritten, so status 2 followed by 0 for one user leaves a single
    // entry holding "0".
    for (auto& entry : gm.friendsStatuses)
        if (entry.size() >= 2 && entry[0] == user) {
            entry[1] = std::to_string(status);
            found = true;
        }
    if (!found) gm.friendsStatuses.push_back({user, std::to_string(status)});
    updateFriendStatus(status, user);
}

// Updates each row that carries the id. If there is none yet, nothing happens.
void FacebookFriendsMenu::updateFriendStatus(int status, const std::string& id) {
    for (platform::SceneObject* row : friendsObjects)
        if (auto* s = row->get<PlayFabFriendScript>(); s && s->playfabID == id) s->showStatus(status);
}

void FacebookFriendsMenu::ChallengeFriend(const std::string& id) {
    device().log().info("Challenge friend: " + id);
    hideFriends();
    const GameManager& gm = GameManager::of(device());
    // The message is the stake and the room id joined by a semicolon: 500 coins and room "1234"
    // give "500;1234".
    const std::string text = std::to_string(gm.payoutCoins) + ";" + gm.privateRoomID;
    if (sendChallenge)
        sendChallenge(id, text);
    else
        device().log().warning("Challenge not sent: no room manager on this screen");
}

void FacebookFriendsMenu::InviteFriend(const std::string& id) {
    device().log().info(id);
    platform::SocialAccount* social = platform::socialAccount(device());
    if (!social) {
        device().log().warning("App invitation not sent: no social-network service on this device");
        return;
    }
    // The dialog may be answered after this panel has gone with its scene.
    platform::Device& d = device();
    // The callback captures the device instead of this menu, so the device must outlive the
    // request. The Cancelled line is logged after an error too.
    social->appRequest(StaticStrings::facebookInviteMessage(), {id}, [&d](const platform::AppRequestResult& r) {
        if (!r.error.empty()) d.log().error("App invitation failed: " + r.error);
        d.log().info(std::string("RESULT: Cancelled - ") + (r.cancelled ? "True" : "False"));
    });
}

// Only prepares and opens the confirm dialog; the request is sent when its button is pressed. The
// name comes from the row's label, so a long one appears shortened.
void FacebookFriendsMenu::RemoveFriend(const std::string& id, platform::SceneObject* row) {
    device().log().info("click");
    const platform::Text* t = row ? nameLabel(*row) : nullptr;
    if (confirmDialogText) confirmDialogText->text = "Remove " + (t ? t->text : std::string()) + " from your friends?";
    if (confirmDialogButton) {
        // Without this, a friend whose dialog was opened earlier and not confirmed would be
        // removed together with the current one.
        confirmDialogButton->removeAllListeners();
        // The list may be refreshed or closed while the dialog is open, so the row is remembered
        // by id and looked up again at the press.
        const platform::ObjectId rowId = row ? row->id() : platform::kNoObject;
        confirmDialogButton->addListener(
            [this, id, rowId] { removeFriendRequest(id, device().scenes().findById(rowId)); });
    }
    if (confirmDialog) confirmDialog->setActive(true);
}

// Closes the dialog at once, but takes the row away only after the backend reports success. On an
// error the friend stays listed.
void FacebookFriendsMenu::removeFriendRequest(const std::string& id, platform::SceneObject* row) {
    device().log().info("REMOVE CLICK");
    if (confirmDialog) confirmDialog->setActive(false);
    platform::Backend* backend = platform::onlineServices(device()).backend;
    if (!backend) {
        device().log().error("Error removing friend: no backend service on this device");
        return;
    }
    const platform::ObjectId rowId = row ? row->id() : platform::kNoObject;
    backend->removeFriend(
        id, platform::boundTo(*this, [this, rowId](const platform::ServiceStatus& s) {
            if (!s.ok()) {
                device().log().error("Error removing friend: " + std::to_string(static_cast<int>(s.code)));
                return;
            }
            device().log().info("Removed friend successfully");
            // Taken out of the list, not only hidden: the filter would show a hidden row again.
            if (platform::SceneObject* r = device().scenes().findById(rowId)) {
                // Erased before it is destroyed, so friendsObjects holds no dead pointer. ids_ and
                // names_ keep their entries, which leaves the indexes held by outstanding record
                // answers correct.
                std::erase(friendsObjects, r);
                device().scenes().destroy(*r);
            }
        }));
}

// Shows a row if its label contains the filter, ignoring case: "AN" finds "Jana". An empty filter
// matches any name, but a row without a name stays hidden. The search covers the label as
// displayed, after any shortening.
void FacebookFriendsMenu::applyFilter(platform::SceneObject& row, const std::string& filter) const {
    const platform::Text* t = nameLabel(row);
    const std::string name = t ? t->text : "";
    // Switching the row on first brings back rows that an earlier, narrower filter had hidden.
    row.setActive(!name.empty());
    if (lower(name).find(lower(filter)) == std::string::npos) row.setActive(false);
}

void FacebookFriendsMenu::FilterFriends() {
    const std::string filter = filterInputField ? filterInputField->text() : "";
    for (platform::SceneObject* row : friendsObjects) applyFilter(*row, filter);
}

// Closes the panel and discards what belongs to this opening, so the next GetPlayfabFriends starts
// from an empty list.
void FacebookFriendsMenu::hideFriends() {
    ++fetch_;  // answers still on their way belong to this opening
    // Otherwise update() would go on building rows for the closed panel.
    pending_.clear();
    // Done while the rows still exist: if the change reaches the listener added in start(),
    // FilterFriends walks over live rows.
    if (filterInputField) filterInputField->setText("");
    for (platform::SceneObject* row : friendsObjects) device().scenes().destroy(*row);
    friendsObjects.clear();
    if (friendsMenu) friendsMenu->setActive(false);
}

LUDO_REGISTER_SCRIPT(FacebookFriendsMenu)
