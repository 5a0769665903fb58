// The backend client over ludo-server: each call is one frame, answered by one reply frame matched by
// its id; the session ticket stays on the device and travels with each call.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/backend.h"
#include "services/net/net_link.h"
#include "services/wire/backend_messages.h"

namespace services::net {

// Carries the backend interface over a shared link, pairing requests with replies by id. A request
// method returns at once and its callback runs later, from onFrame() when the reply arrives or
// from onLinkLost() when the session ends. The three private helpers share that path: login() also
// updates the stored session, status() passes on just the outcome, and call() does the numbering
// and sending. The session is simply ticket_ and playFabId_, set together by a login and cleared
// together by signOut().
class NetBackendClient : public platform::Backend, public LinkListener {
public:
    explicit NetBackendClient(std::shared_ptr<NetLink> link);
    ~NetBackendClient() override;

    void loginWithCustomId(const std::string& titleId, const std::string& customId, bool createAccount,
                           std::function<void(const platform::LoginResult&)> done) override;
    void loginWithSocialToken(const std::string& titleId, const std::string& accessToken, bool createAccount,
                              std::function<void(const platform::LoginResult&)> done) override;
    void loginWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                        std::function<void(const platform::LoginResult&)> done) override;
    void registerWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                           const std::string& userName,
                           std::function<void(const platform::LoginResult&)> done) override;
    void sendAccountRecoveryEmail(const std::string& titleId, const std::string& email,
                                  std::function<void(const platform::ServiceStatus&)> done) override;
    void linkSocialAccount(const std::string& accessToken, bool forceLink,
                           std::function<void(const platform::ServiceStatus&)> done) override;
    void updateDisplayName(const std::string& displayName,
                           std::function<void(const platform::ServiceStatus&)> done) override;
    void getUserData(const std::string& playFabId, std::function<void(const platform::UserDataResult&)> done) override;
    void updateUserData(const platform::UserData& changed, platform::UserDataPermission permission,
                        std::function<void(const platform::ServiceStatus&)> done) override;
    void coinTransaction(const platform::CoinRequest& request,
                         std::function<void(const platform::CoinResult&)> done) override;
    void addFriend(const std::string& friendPlayFabId,
                   std::function<void(const platform::ServiceStatus&)> done) override;
    void removeFriend(const std::string& friendPlayFabId,
                      std::function<void(const platform::ServiceStatus&)> done) override;
    void getFriendsList(bool includeSocialFriends, std::function<void(const platform::FriendsResult&)> done) override;
    void getRoomServiceToken(const std::string& appId, std::function<void(const platform::TokenResult&)> done) override;

    // Asks the server's social network for a new identity named `name`: done(status, socialId, token).
    void createSocialIdentity(
        const std::string& name,
        std::function<void(const platform::ServiceStatus&, const std::string&, const std::string&)> done);

    // The account of the last successful login; empty before one and after signOut().
    const std::string& playFabId() const override { return playFabId_; }
    // Tells only whether a ticket is held here; the server is not asked, and a lost link does not
    // change it.
    bool isSignedIn() const override { return !ticket_.empty(); }
    void signOut() override;

    // Takes BackendReply frames alone; a malformed one is logged and dropped, and its call goes on
    // waiting.
    void onFrame(wire::Kind kind, std::span<const uint8_t> payload) override;
    // Fails the waiting calls in the order they were made, with `message` in their status.
    void onLinkLost(LinkLoss why, const std::string& message) override;

private:
    using Answer = std::function<void(const wire::BackendReply&)>;
    // `asSession`: the call acts for the signed-in account and carries its ticket.
    void call(wire::BackendRequest request, Answer answer, bool asSession = true);
    // Sends without the old ticket, and replaces the session only if the reply says the login
    // worked.
    void login(wire::BackendRequest request, std::function<void(const platform::LoginResult&)> done);
    // For calls whose reply matters only by its status; `done` may be empty.
    void status(wire::BackendRequest request, std::function<void(const platform::ServiceStatus&)> done,
                bool asSession = true);

    // Shared with the other clients of the device, and kept alive here so that the destructor can
    // still unregister.
    std::shared_ptr<NetLink> link_;
    // Counts on across lost sessions, so a number is not reused when the link starts over.
    uint32_t nextId_ = 1;
    std::map<uint32_t, Answer> pending_;  // by id: in the order called
    std::string ticket_;                  // the session; never logged
    std::string playFabId_;
};

}  // namespace services::net
