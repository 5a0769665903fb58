// The local stand-in for the social-account service: log-in through a dialog that lists the
// embedded social network's users, graph queries answered from the signed-in user, and app
// invitations sent from a dialog that the player confirms.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/social_account.h"
#include "services/backend/social_identity.h"

namespace services {

class EmbeddedSocialNetwork;

// The signed-in user's id is kept in the device's secret storage ("social_session"), so a later run
// finds the session again once initialised, as a phone's social app would.
class LocalSocialAccount : public platform::SocialAccount {
public:
    LocalSocialAccount(platform::Device& device, EmbeddedSocialNetwork& network);

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> done) override;
    void activateApp() override {}
    bool isLoggedIn() const override { return !userId_.empty(); }
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const platform::SocialLoginResult&)> done) override;
    void graphQuery(const std::string& query, std::function<void(const platform::SocialGraphResult&)> done) override;
    void appRequest(const std::string& message, const std::vector<std::string>& to,
                    std::function<void(const platform::AppRequestResult&)> done) override;
    std::string accessToken() const override { return token_; }
    std::string userId() const override { return userId_; }
    void logOut() override;

    EmbeddedSocialNetwork& network() { return network_; }

    // --- the log-in dialog's side ---

    // A log-in is waiting for the player's answer.
    bool loginPending() const { return static_cast<bool>(pending_); }
    // The users the dialog lists.
    std::vector<SocialIdentity> identities() const;
    // Signs in as the user of that name, made when nobody has it yet. False, with `error`, when no
    // log-in is waiting or the name cannot be used (the log-in keeps waiting).
    bool answerLogin(const std::string& name, std::string& error);
    // Cancels the waiting log-in; false when none waits.
    bool cancelLogin();
    // Runs when a log-in starts waiting (the front end opens its dialog).
    std::function<void(LocalSocialAccount&)> presentLogin;

    // --- the invitation dialog's side ---

    // An invitation is waiting for the player to send or cancel it.
    bool appRequestPending() const { return static_cast<bool>(pendingRequest_.done); }
    // The waiting invitation's message and recipients (empty when none waits).
    const std::string& appRequestMessage() const { return pendingRequest_.message; }
    std::vector<SocialIdentity> appRequestRecipients() const;
    // Sends the waiting invitation in the signed-in user's name; false, with `error`, when none waits
    // or the network refuses it (the invitation then ends with that error).
    bool sendAppRequest(std::string& error);
    // Cancels the waiting invitation; false when none waits.
    bool cancelAppRequest();
    // Runs when an invitation starts waiting (the front end opens its dialog).
    std::function<void(LocalSocialAccount&)> presentAppRequest;

private:
    void finish(platform::SocialLoginResult result);

    platform::Device& device_;
    EmbeddedSocialNetwork& network_;
    bool initialized_ = false;
    std::string userId_;
    std::string token_;
    std::function<void(const platform::SocialLoginResult&)> pending_;
    struct PendingRequest {
        std::string message;
        std::vector<std::string> to;
        std::function<void(const platform::AppRequestResult&)> done;
    };
    void finishRequest(platform::AppRequestResult result);
    PendingRequest pendingRequest_;
};

// Makes the stand-in for the device (owned by the device) and installs it; a second call returns the first.
LocalSocialAccount& installLocalSocialAccount(platform::Device& device, EmbeddedSocialNetwork& network);
// The stand-in installed on the device, or null.
LocalSocialAccount* localSocialAccount(platform::Device& device);

}  // namespace services
