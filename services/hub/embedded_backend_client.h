// The backend client of one device in the embedded hub: calls the backend logic in-process and
// answers on the device's main thread.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "services/backend/backend_service.h"

namespace services {

// Serves one device's backend calls from a BackendService in the same process. The service and the
// device are held by reference, so both must outlive the client. Requests return nothing; a result
// or a failure reaches the caller through its done callback. The session is the ticket and the
// account id kept here, and the ticket alone decides whether the device counts as signed in. An
// instance must be owned by a shared_ptr for weak_from_this to work, which is why the hub makes it
// with make_shared.
class EmbeddedBackendClient : public platform::Backend, public std::enable_shared_from_this<EmbeddedBackendClient> {
public:
    // Binds the two references and asks nothing of the service: the ticket starts empty, so a new
    // client is signed out until a login is answered.
    EmbeddedBackendClient(BackendService& service, platform::Device& device) : service_(service), device_(device) {}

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

    // Returns a reference to the member, valid as long as the client lives and changing with it.
    // It is empty on a new client.
    const std::string& playFabId() const override { return playFabId_; }
    // Looks at the local ticket alone and does not ask the service whether it still accepts it.
    bool isSignedIn() const override { return !ticket_.empty(); }
    void signOut() override;

private:
    // One template for the different result types. Callback and result are taken by value, so an
    // answer does not depend on the caller's locals.
    template <class R>
    void answer(std::function<void(const R&)> done, R result);
    void answerLogin(std::function<void(const platform::LoginResult&)> done, BackendService::Session session);

    // Owned by the hub, whose device map is emptied before its backend is destroyed.
    BackendService& service_;
    platform::Device& device_;
    std::string ticket_;  // the session; never logged
    std::string playFabId_;
};

}  // namespace services
