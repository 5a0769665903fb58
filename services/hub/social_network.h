// The embedded stand-in for the social network's server side: its users (with generated pictures),
// their friendships, and the access tokens it issues and checks (MAC-signed with a key of its own).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/backend/social_identity.h"

namespace services {

// A user's portrait as PNG: a round head and shoulders in a colour of the id, the same wherever drawn.
std::vector<unsigned char> socialPortraitPng(const std::string& socialId);

// The stand-in's picture addresses: "social-picture:" and the user's id. Each device draws the
// portrait itself (socialPortraitPng); nothing is fetched or read from a file for them.
constexpr const char* kSocialPictureScheme = "social-picture:";
std::string socialPictureAddress(const std::string& socialId);
// The portrait for the rest of such an address: none unless it is a plain id (letters, digits, '-', '_').
std::optional<std::vector<unsigned char>> socialPortraitForAddress(const std::string& socialId);

class EmbeddedSocialNetwork : public SocialIdentityProvider {
public:
    EmbeddedSocialNetwork();
    ~EmbeddedSocialNetwork() override;

    // Adds (or renames) a user of the network. Ids are 1 to 64 printable characters without '|'.
    bool addUser(const std::string& socialId, const std::string& name, const std::string& pictureUrl = {});
    bool hasUser(const std::string& socialId) const;
    std::optional<SocialIdentity> user(const std::string& socialId) const;
    std::string pictureUrl(const std::string& socialId) const;
    void makeFriends(const std::string& a, const std::string& b);
    // Every user, in id order.
    std::vector<SocialIdentity> users() const;
    // The first user of that exact name (none when nobody has it).
    std::optional<SocialIdentity> findByName(const std::string& name) const;

    // Keeps the users in "social_users.json" of `folder` (loaded now, rewritten on every change).
    // Without a folder everything stays in memory.
    bool useFolder(const std::string& folder, std::string& error);
    const std::string& folder() const { return folder_; }
    // A new user named `name` (1 to 40 characters, no control characters) with a generated picture
    // (socialPictureAddress); returns its id, or "" with `error` set.
    std::string createUser(const std::string& name, std::string& error);
    // Why the last createUser or addUser could not save the users' file; empty when it could.
    const std::string& saveError() const { return lastSaveError_; }

    // An access token for a signed-in user (what the social login dialog hands the app); empty for
    // an unknown user.
    std::string issueAccessToken(const std::string& socialId);
    // Tokens issued before this call stop working (the user revoked the app).
    void revokeTokens(const std::string& socialId);

    // The users `socialId` may invite to the app: every other user of the network, in id order.
    std::vector<SocialIdentity> invitableFriendsOf(const std::string& socialId) const;

    // An app invitation as the network keeps it.
    struct AppRequest {
        std::string id, from, message;
        std::vector<std::string> to;
    };
    // Records an invitation from `from` to the users `to` (each a user of the network, not `from`) with
    // `message` (1 to 500 characters, no control characters but line breaks); returns its id, or ""
    // with `error` set. Kept in memory and, with a folder, appended as one JSON line {"id", "from",
    // "to", "message"} to "app_requests.jsonl" there; a request that cannot be written is not sent.
    std::string sendAppRequest(const std::string& from, const std::vector<std::string>& to, const std::string& message,
                               std::string& error);
    // Every invitation sent since start, oldest first.
    const std::vector<AppRequest>& appRequests() const { return appRequests_; }
    static constexpr const char* kAppRequestsFile = "app_requests.jsonl";

    std::optional<SocialIdentity> verifyAccessToken(const std::string& accessToken) const override;
    std::vector<std::string> friendsOf(const std::string& socialId) const override;
    std::vector<std::string> invitersOf(const std::string& socialId) const override;

private:
    // Writes the users' file atomically (the old one stays whole when this fails).
    std::string lastSaveError_;
    bool save(std::string& error) const;
    struct User {
        SocialIdentity identity;
        std::string pictureUrl;
        std::set<std::string> friends;
        unsigned generation = 0;  // bumped by revokeTokens
    };
    std::array<unsigned char, 32> key_{};
    std::map<std::string, User> users_;
    std::string folder_;
    std::vector<AppRequest> appRequests_;
};

}  // namespace services
