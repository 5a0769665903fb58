// Backend calls over the link; a lost link fails every call still waiting.
#include "services/net/net_backend_client.h"

#include <vector>

#include "platform/log.h"

namespace services::net {

using wire::BackendCall;
using wire::BackendOp;

// Turns each backend operation into a BackendCall frame and hands the matching reply to the
// caller's callback. A public method fills the call's shared text and flag slots and goes to
// call(), either directly or through login() or status(), which wrap the callback. call() files
// the callback in pending_ under a fresh id; onFrame() takes it out by that id, and onLinkLost()
// fails whatever still waits. A successful login keeps the session ticket, and later calls copy it
// into their frames, so a login has to be answered before they can carry a session.
NetBackendClient::NetBackendClient(std::shared_ptr<NetLink> link) : link_(std::move(link)) { link_->addListener(this); }

// The link keeps a plain pointer to this listener and may live on in other owners, so it has to be
// taken off here. Callbacks still in pending_ are destroyed without being run.
NetBackendClient::~NetBackendClient() { link_->removeListener(this); }

// The callback is stored before the frame is sent because send() can lose the link at once, for
// example when no TLS context can be made. onLinkLost() then finds the entry and fails it, so a
// callback may run before this method returns.
void NetBackendClient::call(BackendCall c, Answer answer) {
    c.id = nextId_++;
    pending_[c.id] = std::move(answer);
    std::vector<uint8_t> frame;
    wire::appendBackendCall(frame, c);
    link_->send(std::move(frame));
}

// A failed login leaves the ticket and id of an earlier session as they were.
void NetBackendClient::login(BackendCall c, std::function<void(const platform::LoginResult&)> done) {
    call(std::move(c), [this, done = std::move(done)](const wire::BackendReply& r) {
        // The session changes when the answer arrives, as the embedded client's does.
        if (r.status.ok()) {
            // Stored before `done` runs, so that a call made inside `done` already carries the new
            // ticket.
            ticket_ = r.ticket;
            playFabId_ = r.playFabId;
        }
        if (done) done(platform::LoginResult{r.status, r.playFabId, r.newlyCreated});
    });
}

// For operations whose reply matters only by its status; the other reply fields are dropped here.
void NetBackendClient::status(BackendCall c, std::function<void(const platform::ServiceStatus&)> done) {
    call(std::move(c), [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(r.status);
    });
}

// The login calls send the title id and leave the ticket empty, since the ticket is what their
// reply brings. The custom id travels in text1 and createAccount in flag.
void NetBackendClient::loginWithCustomId(const std::string& titleId, const std::string& customId, bool createAccount,
                                         std::function<void(const platform::LoginResult&)> done) {
    BackendCall c;
    c.op = BackendOp::LoginWithCustomId;
    c.titleId = titleId;
    c.text1 = customId;
    c.flag = createAccount;
    login(std::move(c), std::move(done));
}

void NetBackendClient::loginWithSocialToken(const std::string& titleId, const std::string& accessToken,
                                            bool createAccount,
                                            std::function<void(const platform::LoginResult&)> done) {
    BackendCall c;
    c.op = BackendOp::LoginWithSocialToken;
    c.titleId = titleId;
    c.text1 = accessToken;
    c.flag = createAccount;
    login(std::move(c), std::move(done));
}

// The reply reuses two fields: playFabId carries the new social id and token its access token. It
// goes through call() and not login(), so the current session stays untouched.
void NetBackendClient::createSocialIdentity(
    const std::string& name,
    std::function<void(const platform::ServiceStatus&, const std::string&, const std::string&)> done) {
    BackendCall c;
    c.op = BackendOp::CreateSocialIdentity;
    c.text1 = name;
    call(std::move(c), [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(r.status, r.playFabId, r.token);
    });
}

void NetBackendClient::loginWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                                      std::function<void(const platform::LoginResult&)> done) {
    BackendCall c;
    c.op = BackendOp::LoginWithEmail;
    c.titleId = titleId;
    c.text1 = email;
    c.text2 = password;
    login(std::move(c), std::move(done));
}

// Goes through login(), so a successful registration also signs the new account in.
void NetBackendClient::registerWithEmail(const std::string& titleId, const std::string& email,
                                         const std::string& password, const std::string& userName,
                                         std::function<void(const platform::LoginResult&)> done) {
    BackendCall c;
    c.op = BackendOp::RegisterWithEmail;
    c.titleId = titleId;
    c.text1 = email;
    c.text2 = password;
    c.text3 = userName;
    login(std::move(c), std::move(done));
}

// Sends no ticket, so it does not depend on being signed in.
void NetBackendClient::sendAccountRecoveryEmail(const std::string& titleId, const std::string& email,
                                                std::function<void(const platform::ServiceStatus&)> done) {
    BackendCall c;
    c.op = BackendOp::SendAccountRecoveryEmail;
    c.titleId = titleId;
    c.text1 = email;
    status(std::move(c), std::move(done));
}

// The ticket is copied at the moment of the call: made while a login is still unanswered, it
// carries the earlier ticket or an empty one.
void NetBackendClient::linkSocialAccount(const std::string& accessToken, bool forceLink,
                                         std::function<void(const platform::ServiceStatus&)> done) {
    BackendCall c;
    c.op = BackendOp::LinkSocialAccount;
    c.ticket = ticket_;
    c.text1 = accessToken;
    c.flag = forceLink;
    status(std::move(c), std::move(done));
}

void NetBackendClient::updateDisplayName(const std::string& displayName,
                                         std::function<void(const platform::ServiceStatus&)> done) {
    BackendCall c;
    c.op = BackendOp::UpdateDisplayName;
    c.ticket = ticket_;
    c.text1 = displayName;
    status(std::move(c), std::move(done));
}

// The result names the player id found in the reply, not the one asked for.
void NetBackendClient::getUserData(const std::string& playFabId,
                                   std::function<void(const platform::UserDataResult&)> done) {
    BackendCall c;
    c.op = BackendOp::GetUserData;
    c.ticket = ticket_;
    c.text1 = playFabId;
    call(std::move(c), [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(platform::UserDataResult{r.status, r.playFabId, r.data});
    });
}

void NetBackendClient::updateUserData(const platform::UserData& changed, platform::UserDataPermission permission,
                                      std::function<void(const platform::ServiceStatus&)> done) {
    BackendCall c;
    c.op = BackendOp::UpdateUserData;
    c.ticket = ticket_;
    c.data = changed;
    // The permission shrinks to one bit: true for Public, false for any other value.
    c.flag = permission == platform::UserDataPermission::Public;
    status(std::move(c), std::move(done));
}

void NetBackendClient::addFriend(const std::string& friendPlayFabId,
                                 std::function<void(const platform::ServiceStatus&)> done) {
    BackendCall c;
    c.op = BackendOp::AddFriend;
    c.ticket = ticket_;
    c.text1 = friendPlayFabId;
    status(std::move(c), std::move(done));
}

void NetBackendClient::removeFriend(const std::string& friendPlayFabId,
                                    std::function<void(const platform::ServiceStatus&)> done) {
    BackendCall c;
    c.op = BackendOp::RemoveFriend;
    c.ticket = ticket_;
    c.text1 = friendPlayFabId;
    status(std::move(c), std::move(done));
}

void NetBackendClient::getFriendsList(bool includeSocialFriends,
                                      std::function<void(const platform::FriendsResult&)> done) {
    BackendCall c;
    c.op = BackendOp::GetFriendsList;
    c.ticket = ticket_;
    c.flag = includeSocialFriends;
    call(std::move(c), [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(platform::FriendsResult{r.status, r.friends});
    });
}

void NetBackendClient::getRoomServiceToken(const std::string& appId,
                                           std::function<void(const platform::TokenResult&)> done) {
    BackendCall c;
    c.op = BackendOp::GetRoomServiceToken;
    c.ticket = ticket_;
    c.text1 = appId;
    call(std::move(c), [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(platform::TokenResult{r.status, r.token});
    });
}

// Purely local: no frame goes to the server. Calls already sent carry their own copy of the ticket
// and still get their answers.
void NetBackendClient::signOut() {
    ticket_.clear();
    playFabId_.clear();
}

// The link offers each sequenced frame to all its listeners, so kinds meant for others are passed
// over silently.
void NetBackendClient::onFrame(wire::Kind kind, std::span<const uint8_t> payload) {
    if (kind != wire::Kind::BackendReply) return;
    const auto reply = wire::readBackendReply(payload);
    if (!reply) {
        link_->device().log().warning("Server: a malformed backend reply was dropped");
        return;
    }
    const auto it = pending_.find(reply->id);
    // No call waits under this id, for instance because onLinkLost() has already failed it.
    if (it == pending_.end()) return;
    // Taken out of the map before it runs, because the callback may make another call and so
    // change pending_.
    Answer answer = std::move(it->second);
    pending_.erase(it);
    answer(*reply);
}

// Fails the waiting calls in the order they were made, since ids ascend in the map. The ticket and
// player id stay, so isSignedIn() does not change when the link is lost.
void NetBackendClient::onLinkLost(LinkLoss, const std::string& message) {
    // The answers are lost with the session; each waiting call hears that once.
    auto waiting = std::move(pending_);
    // A moved-from map has no guaranteed content. Emptying it gives calls made by the callbacks
    // below a clean map, and the loop, which walks `waiting`, does not fail those too.
    pending_.clear();
    for (auto& [id, answer] : waiting) {
        wire::BackendReply r;
        r.id = id;
        r.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, message);
        answer(r);
    }
}

}  // namespace services::net
