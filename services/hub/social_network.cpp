// Social network stand-in: "SN1." base64url(id|generation|nonce) "." base64url(HMAC-SHA512/256).
#include "services/hub/social_network.h"

#include <sodium.h>

#include <vector>

#include "platform/text.h"

namespace services {
namespace {

// Longest user id of the network.
constexpr std::size_t kMaxIdLength = 64;

constexpr std::string_view prefix = "SN1.";

std::string b64(const unsigned char* data, std::size_t size) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::optional<std::string> unb64(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

bool validId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdLength && id.find('|') == std::string::npos &&
           platform::isPrintableText(id);
}

}  // namespace

EmbeddedSocialNetwork::EmbeddedSocialNetwork() {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    crypto_auth_keygen(key_.data());
}

EmbeddedSocialNetwork::~EmbeddedSocialNetwork() { sodium_memzero(key_.data(), key_.size()); }

bool EmbeddedSocialNetwork::addUser(const std::string& socialId, const std::string& name,
                                    const std::string& pictureUrl) {
    if (!validId(socialId)) return false;
    User& u = users_[socialId];
    u.identity = {socialId, name};
    u.pictureUrl = pictureUrl;
    return true;
}

bool EmbeddedSocialNetwork::hasUser(const std::string& socialId) const { return users_.count(socialId) != 0; }

std::optional<SocialIdentity> EmbeddedSocialNetwork::user(const std::string& socialId) const {
    const auto it = users_.find(socialId);
    if (it == users_.end()) return std::nullopt;
    return it->second.identity;
}

std::string EmbeddedSocialNetwork::pictureUrl(const std::string& socialId) const {
    const auto it = users_.find(socialId);
    return it == users_.end() ? std::string() : it->second.pictureUrl;
}

void EmbeddedSocialNetwork::makeFriends(const std::string& a, const std::string& b) {
    if (a == b || !hasUser(a) || !hasUser(b)) return;
    users_[a].friends.insert(b);
    users_[b].friends.insert(a);
}

std::string EmbeddedSocialNetwork::issueAccessToken(const std::string& socialId) {
    const auto it = users_.find(socialId);
    if (it == users_.end()) return {};
    unsigned char nonce[12];
    randombytes_buf(nonce, sizeof nonce);
    const std::string payload = socialId + '|' + std::to_string(it->second.generation) + '|' + b64(nonce, sizeof nonce);
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), key_.data());
    return std::string(prefix) + b64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + "." +
           b64(mac, sizeof mac);
}

void EmbeddedSocialNetwork::revokeTokens(const std::string& socialId) {
    if (const auto it = users_.find(socialId); it != users_.end()) ++it->second.generation;
}

std::optional<SocialIdentity> EmbeddedSocialNetwork::verifyAccessToken(const std::string& accessToken) const {
    std::string_view t = accessToken;
    if (t.size() > 1024 || t.substr(0, prefix.size()) != prefix) return std::nullopt;
    t.remove_prefix(prefix.size());
    const std::size_t dot = t.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto payload = unb64(t.substr(0, dot));
    const auto mac = unb64(t.substr(dot + 1));
    if (!payload || !mac || mac->size() != crypto_auth_BYTES) return std::nullopt;
    if (crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                           reinterpret_cast<const unsigned char*>(payload->data()), payload->size(), key_.data()) != 0)
        return std::nullopt;
    const std::size_t bar1 = payload->find('|');
    const std::size_t bar2 = payload->find('|', bar1 + 1);
    if (bar1 == std::string::npos || bar2 == std::string::npos) return std::nullopt;
    const auto it = users_.find(payload->substr(0, bar1));
    if (it == users_.end() || payload->substr(bar1 + 1, bar2 - bar1 - 1) != std::to_string(it->second.generation))
        return std::nullopt;
    return it->second.identity;
}

std::vector<std::string> EmbeddedSocialNetwork::friendsOf(const std::string& socialId) const {
    const auto it = users_.find(socialId);
    if (it == users_.end()) return {};
    return {it->second.friends.begin(), it->second.friends.end()};
}

}  // namespace services
