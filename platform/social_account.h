// The social-account service: sign-in with read permissions, and the graph queries for the signed-in
// profile's name and picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"

namespace platform {

// How a log-in ended: logged in with an access token of the user, cancelled, or failed.
struct SocialLoginResult {
    bool loggedIn = false;
    bool cancelled = false;
    std::string error;
    std::string accessToken;  // give it to the backend as is; never log it
    std::string userId;       // the user's id on the social network
};

// A graph query's answer: a JSON text, or an error text.
struct SocialGraphResult {
    std::string error;
    std::string json;
};

// How an app invitation ended: sent (with the network's request id and the users it went to),
// cancelled by the player, or failed with an error text.
struct AppRequestResult {
    bool cancelled = false;
    std::string error;
    std::string requestId;
    std::vector<std::string> to;
};

// Every answer runs later on the device's main thread, exactly once.
class SocialAccount {
public:
    virtual ~SocialAccount() = default;

    virtual bool isInitialized() const = 0;
    virtual void init(std::function<void()> done) = 0;
    virtual void activateApp() = 0;
    // A user is signed in (a session from an earlier run counts once the service is initialised).
    virtual bool isLoggedIn() const = 0;
    // Shows the network's log-in; the player signs in, or cancels.
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialLoginResult&)> done) = 0;
    // "me?fields=name" answers {"name": ...}; "/me?fields=picture.width(W).height(H)" answers
    // {"picture": {"data": {"url": ...}}}; "/me/invitable_friends?..." answers {"data": [{"id", "name",
    // "picture": {"data": {"url"}}}, ...]}. Without a signed-in user: an error.
    virtual void graphQuery(const std::string& query, std::function<void(const SocialGraphResult&)> done) = 0;
    // Shows the network's app-invitation dialog for the users `to` with `message`; the player sends or
    // cancels it. Without a signed-in user, or with no known recipient: an error.
    virtual void appRequest(const std::string& message, const std::vector<std::string>& to,
                            std::function<void(const AppRequestResult&)> done) = 0;
    // The signed-in user's current token and id (empty when none).
    virtual std::string accessToken() const = 0;
    virtual std::string userId() const = 0;
    virtual void logOut() = 0;
};

// The social-account service of a device (null: none installed; a log-in then fails).
inline SocialAccount*& socialAccount(Device& device) {
    struct Slot {
        SocialAccount* p = nullptr;
    };
    return device.global<Slot>().p;
}

}  // namespace platform
