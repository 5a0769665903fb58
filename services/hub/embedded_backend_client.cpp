// Embedded backend client: every answer is posted to the device, never given inside the call.
#include "services/hub/embedded_backend_client.h"

#include "services/hub/guarded_post.h"

namespace services {

// Serves the backend client interface by calling a BackendService in the same process and posting
// its result to the device. The service call runs at once, so its effects are in place before the
// caller returns; only the callback waits. Logins go through answerLogin, which also stores the
// session's ticket, and the other requests go through answer. Calls made for a signed-in user pass
// the ticket held at that moment, so they belong after a login's callback. Posts carry
// weak_from_this, which is empty unless a shared_ptr owns the client.
template <class R>
void EmbeddedBackendClient::answer(std::function<void(const R&)> done, R result) {
    if (!done) return;
    postGuarded(device_, weak_from_this(),
                [done = std::move(done), result = std::move(result)](EmbeddedBackendClient&) { done(result); });
}

// Unlike answer, this posts even without a callback, because the session still has to be stored.
// Until the post runs, ticket_ keeps its old value: a getUserData issued right after a login call
// still goes out under the previous session.
void EmbeddedBackendClient::answerLogin(std::function<void(const platform::LoginResult&)> done,
                                        BackendService::Session session) {
    // The session changes when the answer arrives, as a remote client's would.
    postGuarded(device_, weak_from_this(),
                [done = std::move(done), session = std::move(session)](EmbeddedBackendClient& self) {
                    // A failed login leaves the earlier session as it was. On success the ticket
                    // is stored before the callback, so requests made inside done already use the
                    // new session.
                    if (session.result.status.ok()) {
                        self.ticket_ = session.ticket;
                        self.playFabId_ = session.result.playFabId;
                    }
                    if (done) done(session.result);
                });
}

void EmbeddedBackendClient::loginWithCustomId(const std::string& titleId, const std::string& customId,
                                              bool createAccount,
                                              std::function<void(const platform::LoginResult&)> done) {
    // The login itself is finished here, before anything is posted; the Session then travels by
    // value inside the closure until the device runs it.
    answerLogin(std::move(done), service_.loginWithCustomId(titleId, customId, createAccount));
}

void EmbeddedBackendClient::loginWithSocialToken(const std::string& titleId, const std::string& accessToken,
                                                 bool createAccount,
                                                 std::function<void(const platform::LoginResult&)> done) {
    answerLogin(std::move(done), service_.loginWithSocialToken(titleId, accessToken, createAccount));
}

void EmbeddedBackendClient::loginWithEmail(const std::string& titleId, const std::string& email,
                                           const std::string& password,
                                           std::function<void(const platform::LoginResult&)> done) {
    answerLogin(std::move(done), service_.loginWithEmail(titleId, email, password));
}

void EmbeddedBackendClient::registerWithEmail(const std::string& titleId, const std::string& email,
                                              const std::string& password, const std::string& userName,
                                              std::function<void(const platform::LoginResult&)> done) {
    answerLogin(std::move(done), service_.registerWithEmail(titleId, email, password, userName));
}

void EmbeddedBackendClient::sendAccountRecoveryEmail(const std::string& titleId, const std::string& email,
                                                     std::function<void(const platform::ServiceStatus&)> done) {
    // Needs no session, so unlike the account calls below it passes titleId instead of the ticket.
    answer(std::move(done), service_.sendAccountRecoveryEmail(titleId, email));
}

void EmbeddedBackendClient::linkSocialAccount(const std::string& accessToken, bool forceLink,
                                              std::function<void(const platform::ServiceStatus&)> done) {
    // The ticket is read now, not when the answer arrives, so a later login or signOut does not
    // change whose account this request acts on.
    answer(std::move(done), service_.linkSocialAccount(ticket_, accessToken, forceLink));
}

void EmbeddedBackendClient::updateDisplayName(const std::string& displayName,
                                              std::function<void(const platform::ServiceStatus&)> done) {
    answer(std::move(done), service_.updateDisplayName(ticket_, displayName));
}

void EmbeddedBackendClient::getUserData(const std::string& playFabId,
                                        std::function<void(const platform::UserDataResult&)> done) {
    answer(std::move(done), service_.getUserData(ticket_, playFabId));
}

void EmbeddedBackendClient::updateUserData(const platform::UserData& changed, platform::UserDataPermission permission,
                                           std::function<void(const platform::ServiceStatus&)> done) {
    // The service has applied the change or refused it by the time this returns; done only reports
    // which. Without a callback the result is discarded, but the update still takes place.
    answer(std::move(done), service_.updateUserData(ticket_, changed, permission));
}

void EmbeddedBackendClient::addFriend(const std::string& friendPlayFabId,
                                      std::function<void(const platform::ServiceStatus&)> done) {
    answer(std::move(done), service_.addFriend(ticket_, friendPlayFabId));
}

void EmbeddedBackendClient::removeFriend(const std::string& friendPlayFabId,
                                         std::function<void(const platform::ServiceStatus&)> done) {
    answer(std::move(done), service_.removeFriend(ticket_, friendPlayFabId));
}

void EmbeddedBackendClient::getFriendsList(bool includeSocialFriends,
                                           std::function<void(const platform::FriendsResult&)> done) {
    answer(std::move(done), service_.getFriendsList(ticket_, includeSocialFriends));
}

void EmbeddedBackendClient::getRoomServiceToken(const std::string& appId,
                                                std::function<void(const platform::TokenResult&)> done) {
    answer(std::move(done), service_.getRoomServiceToken(ticket_, appId));
}

void EmbeddedBackendClient::coinTransaction(const platform::CoinRequest& request,
                                            std::function<void(const platform::CoinResult&)> done) {
    answer(std::move(done), service_.coinTransaction(ticket_, request));
}

// Takes effect at once and only on this client: the service is not told and no callback is posted.
// Answers already queued for earlier requests keep their results, since those were computed when
// the requests were made.
void EmbeddedBackendClient::signOut() {
    ticket_.clear();
    playFabId_.clear();
}

}  // namespace services
