// Backend calls over the link; a lost link fails every call still waiting.
#include "services/net/net_backend_client.h"

#include <vector>

#include "platform/log.h"

namespace services::net {

namespace msg = wire::backend;

// Sends backend calls as request frames with their own ids and hands each reply to the caller's
// callback. The request methods pack their arguments into a message and go through login(),
// status() or call(), which parks the answer in pending_ and sends. Later onFrame() finds that
// answer by id and runs it, or onLinkLost() runs it with an Unavailable status. A successful login
// stores the session ticket, signOut() clears it, and call() copies it into requests made for the
// signed-in account. The link holds a plain pointer to this client, so the destructor must
// unregister it.
NetBackendClient::NetBackendClient(std::shared_ptr<NetLink> link) : link_(std::move(link)) { link_->addListener(this); }

NetBackendClient::~NetBackendClient() { link_->removeListener(this); }

void NetBackendClient::call(wire::BackendRequest request, Answer answer, bool asSession) {
    wire::BackendCall c;
    c.id = nextId_++;
    // The ticket is read at the moment of the call, so a later signOut() does not change a frame
    // that is already queued.
    if (asSession) c.ticket = ticket_;
    c.request = std::move(request);
    // Parked before the send: the link may write at once and run its afterWrite hook, and a reply
    // has to find its answer here.
    pending_[c.id] = std::move(answer);
    std::vector<uint8_t> frame;
    wire::appendBackendCall(frame, c);
    link_->send(std::move(frame));
}

// Capturing `this` is sound because the answer lives in this object's own pending_ and goes away
// with it.
void NetBackendClient::login(wire::BackendRequest request, std::function<void(const platform::LoginResult&)> done) {
    call(
        std::move(request),
        [this, done = std::move(done)](const wire::BackendReply& r) {
            // The session changes when the answer arrives, as the embedded client's does.
            if (r.status.ok()) {
                // Stored before `done` runs, so the callback already sees isSignedIn() and can
                // make calls with the new ticket. A failed login leaves an earlier session as it
                // was.
                ticket_ = r.ticket;
                playFabId_ = r.playFabId;
            }
            if (done) done(platform::LoginResult{r.status, r.playFabId, r.newlyCreated, r.amount});
        },
        false);
}

void NetBackendClient::status(wire::BackendRequest request, std::function<void(const platform::ServiceStatus&)> done,
                              bool asSession) {
    call(
        std::move(request),
        [done = std::move(done)](const wire::BackendReply& r) {
            if (done) done(r.status);
        },
        asSession);
}

void NetBackendClient::loginWithCustomId(const std::string& titleId, const std::string& customId, bool createAccount,
                                         std::function<void(const platform::LoginResult&)> done) {
    login(msg::LoginWithCustomId{titleId, customId, createAccount}, std::move(done));
}

void NetBackendClient::loginWithSocialToken(const std::string& titleId, const std::string& accessToken,
                                            bool createAccount,
                                            std::function<void(const platform::LoginResult&)> done) {
    login(msg::LoginWithSocialToken{titleId, accessToken, createAccount}, std::move(done));
}

void NetBackendClient::createSocialIdentity(
    const std::string& name,
    std::function<void(const platform::ServiceStatus&, const std::string&, const std::string&)> done) {
    // Goes out with the current ticket, if there is one, but the reply does not touch this
    // client's own session.
    call(msg::CreateSocialIdentity{name}, [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(r.status, r.playFabId, r.token);
    });
}

void NetBackendClient::loginWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                                      std::function<void(const platform::LoginResult&)> done) {
    login(msg::LoginWithEmail{titleId, email, password}, std::move(done));
}

void NetBackendClient::registerWithEmail(const std::string& titleId, const std::string& email,
                                         const std::string& password, const std::string& userName,
                                         std::function<void(const platform::LoginResult&)> done) {
    // The fields are filled by position and all four are strings, so a swapped pair would still
    // compile.
    login(msg::RegisterWithEmail{titleId, email, password, userName}, std::move(done));
}

void NetBackendClient::sendAccountRecoveryEmail(const std::string& titleId, const std::string& email,
                                                std::function<void(const platform::ServiceStatus&)> done) {
    // Sent without the ticket: recovery has to work for someone who cannot sign in.
    status(msg::SendAccountRecoveryEmail{titleId, email}, std::move(done), false);
}

void NetBackendClient::linkSocialAccount(const std::string& accessToken, bool forceLink,
                                         std::function<void(const platform::ServiceStatus&)> done) {
    status(msg::LinkSocialAccount{accessToken, forceLink}, std::move(done));
}

void NetBackendClient::updateDisplayName(const std::string& displayName,
                                         std::function<void(const platform::ServiceStatus&)> done) {
    status(msg::UpdateDisplayName{displayName}, std::move(done));
}

void NetBackendClient::getUserData(const std::string& playFabId,
                                   std::function<void(const platform::UserDataResult&)> done) {
    call(msg::GetUserData{playFabId}, [done = std::move(done)](const wire::BackendReply& r) {
        // The id handed on is the one in the reply, not the argument. On a failed call the data is
        // whatever the reply holds, so callers look at the status first.
        if (done) done(platform::UserDataResult{r.status, r.playFabId, r.data});
    });
}

void NetBackendClient::updateUserData(const platform::UserData& changed, platform::UserDataPermission permission,
                                      std::function<void(const platform::ServiceStatus&)> done) {
    // The permission travels as one bool: Public becomes true and every other value false.
    status(msg::UpdateUserData{changed, permission == platform::UserDataPermission::Public}, std::move(done));
}

void NetBackendClient::addFriend(const std::string& friendPlayFabId,
                                 std::function<void(const platform::ServiceStatus&)> done) {
    status(msg::AddFriend{friendPlayFabId}, std::move(done));
}

void NetBackendClient::removeFriend(const std::string& friendPlayFabId,
                                    std::function<void(const platform::ServiceStatus&)> done) {
    status(msg::RemoveFriend{friendPlayFabId}, std::move(done));
}

void NetBackendClient::getFriendsList(bool includeSocialFriends,
                                      std::function<void(const platform::FriendsResult&)> done) {
    call(msg::GetFriendsList{includeSocialFriends}, [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(platform::FriendsResult{r.status, r.friends});
    });
}

void NetBackendClient::getRoomServiceToken(const std::string& appId,
                                           std::function<void(const platform::TokenResult&)> done) {
    call(msg::GetRoomServiceToken{appId}, [done = std::move(done)](const wire::BackendReply& r) {
        if (done) done(platform::TokenResult{r.status, r.token});
    });
}

void NetBackendClient::coinTransaction(const platform::CoinRequest& request,
                                       std::function<void(const platform::CoinResult&)> done) {
    // The kind travels as its number, so renumbering that enum changes what goes over the wire.
    call(msg::CoinTransaction{static_cast<int32_t>(request.kind), request.item, request.code},
         [done = std::move(done)](const wire::BackendReply& r) {
             if (done) done(platform::CoinResult{r.status, r.amount, r.data});
         });
}

// Purely local: no frame is sent, and calls still waiting keep their answers.
void NetBackendClient::signOut() {
    ticket_.clear();
    playFabId_.clear();
}

void NetBackendClient::onFrame(wire::Kind kind, std::span<const uint8_t> payload) {
    // The link offers its frames to all its listeners, so those meant for the room client pass
    // through here too.
    if (kind != wire::Kind::BackendReply) return;
    const auto reply = wire::readBackendReply(payload);
    if (!reply) {
        link_->device().log().warning("Server: a malformed backend reply was dropped");
        return;
    }
    const auto it = pending_.find(reply->id);
    // No call waits under this id, so there is nobody to tell. Ids are not restarted after a lost
    // link, which keeps an old reply from matching a newer call.
    if (it == pending_.end()) return;
    // Taken out of the map before it runs: the answer may make new calls that change pending_, and
    // a second reply with the same id then finds nothing.
    Answer answer = std::move(it->second);
    pending_.erase(it);
    answer(*reply);
}

// The map is moved aside first because an answer may call again. With calls 7 and 8 waiting, a
// retry made by 7's answer becomes call 9 in the new pending_ and is not failed by this loop. The
// ticket stays, so the account still counts as signed in.
void NetBackendClient::onLinkLost(LinkLoss, const std::string& message) {
    // The answers are lost with the session; each waiting call hears that once.
    auto waiting = std::move(pending_);
    // A moved-from map is only promised to be valid, not empty.
    pending_.clear();
    for (auto& [id, answer] : waiting) {
        wire::BackendReply r;
        r.id = id;
        r.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, message);
        answer(r);
    }
}

}  // namespace services::net
