// Where the social stand-in finds the identities a player may log in as, and their access tokens:
// the embedded social network itself, or (over a ludo-server) the identities this device was issued.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/backend/social_identity.h"

namespace services {

class EmbeddedSocialNetwork;

class SocialDirectory {
public:
    virtual ~SocialDirectory() = default;
    // The identities the log-in dialog lists.
    virtual std::vector<SocialIdentity> identities() const = 0;
    // An access token for an identity this device may sign in as again; "" when it may not.
    virtual std::string accessTokenFor(const std::string& socialId) = 0;
    // Signs in as the identity named `name`, made when the device has none of that name. False with
    // `error` when the name cannot be used; otherwise `done` runs (now or later) with the identity's
    // id and token, or with an error.
    using SignedIn =
        std::function<void(const std::string& socialId, const std::string& token, const std::string& error)>;
    virtual bool signIn(const std::string& name, SignedIn done, std::string& error) = 0;
    virtual std::optional<SocialIdentity> user(const std::string& socialId) const = 0;
    virtual std::string pictureUrl(const std::string& socialId) const = 0;
    // The identities `socialId` may invite to the game.
    virtual std::vector<SocialIdentity> invitableFriendsOf(const std::string& socialId) const = 0;
    // Records an invitation from `from` to `to`; its request id, or "" with `error`.
    virtual std::string sendAppRequest(const std::string& from, const std::vector<std::string>& to,
                                       const std::string& message, std::string& error) = 0;
    // The embedded social network behind the directory, or null (over a ludo-server).
    virtual EmbeddedSocialNetwork* embeddedNetwork() { return nullptr; }
};

}  // namespace services
