// What the backend asks of the social network: whose access token this is, and who their friends are.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services {

struct SocialIdentity {
    std::string socialId;
    std::string name;
};

class SocialIdentityProvider {
public:
    virtual ~SocialIdentityProvider() = default;
    // The owner of a valid access token; none for a forged, altered or revoked one.
    virtual std::optional<SocialIdentity> verifyAccessToken(const std::string& accessToken) const = 0;
    // The social ids that are friends of `socialId` on the network.
    virtual std::vector<std::string> friendsOf(const std::string& socialId) const = 0;
    // The social ids that invited `socialId` to the app, each once, in the order of their first
    // invitation (none where the network does not tell).
    virtual std::vector<std::string> invitersOf(const std::string& /*socialId*/) const { return {}; }
};

}  // namespace services
