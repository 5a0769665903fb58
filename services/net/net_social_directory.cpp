// Identities issued by the server's social network, kept with their tokens in the device's secret storage.
#include "services/net/net_social_directory.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/secrets.h"
#include "services/hub/social_network.h"
#include "services/net/net_backend_client.h"

namespace services::net {
namespace {

constexpr const char* kKey = "social_identities";  // [{"id", "name", "token"}]
constexpr std::size_t kMaxName = 40;

class ServerSocialDirectory : public SocialDirectory {
public:
    ServerSocialDirectory(platform::Device& device, NetBackendClient& backend) : device_(device), backend_(backend) {}

    std::vector<SocialIdentity> identities() const override {
        std::vector<SocialIdentity> out;
        for (const auto& h : held()) out.push_back({h["id"].get<std::string>(), h["name"].get<std::string>()});
        return out;
    }

    std::string accessTokenFor(const std::string& id) override {
        for (const auto& h : held())
            if (h["id"] == id) return h["token"].get<std::string>();
        return {};
    }

    bool signIn(const std::string& name, SignedIn done, std::string& error) override {
        for (const auto& h : held())
            if (h["name"] == name) {
                done(h["id"].get<std::string>(), h["token"].get<std::string>(), "");
                return true;
            }
        if (name.empty() || name.size() > kMaxName) {
            error = "a name has 1 to 40 characters";
            return false;
        }
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7f) {
                error = "a name has no control characters";
                return false;
            }
        backend_.createSocialIdentity(
            name, [this, name, done = std::move(done)](const platform::ServiceStatus& s, const std::string& id,
                                                       const std::string& token) {
                if (!s.ok() || id.empty() || token.empty()) {
                    done("", "", s.ok() ? "the server issued no identity" : s.message);
                    return;
                }
                nlohmann::json all = held();
                all.push_back({{"id", id}, {"name", name}, {"token", token}});
                device_.secrets().put(kKey, all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                done(id, token, "");
            });
        return true;
    }

    std::optional<SocialIdentity> user(const std::string& id) const override {
        for (const auto& i : identities())
            if (i.socialId == id) return i;
        return std::nullopt;
    }

    // The portraits of the server's social network are drawn by each device from the id (the
    // download serves socialPictureAddress itself; a real network would serve them over HTTPS).
    std::string pictureUrl(const std::string& id) const override {
        if (!user(id) || !socialPortraitForAddress(id)) return {};
        return socialPictureAddress(id);
    }

    // The server answers no friend lists: over a ludo-server nobody is listed to invite, and an
    // invitation is refused rather than reported sent.
    std::vector<SocialIdentity> invitableFriendsOf(const std::string&) const override { return {}; }
    std::string sendAppRequest(const std::string&, const std::vector<std::string>&, const std::string&,
                               std::string& error) override {
        error = "social invitations are not available over a ludo-server";
        return {};
    }

private:
    // The identities kept on the device: only entries with a text id, name and token (what is kept
    // comes back as it was written, but a damaged store must not stop the game).
    nlohmann::json held() const {
        nlohmann::json out = nlohmann::json::array();
        const auto text = device_.secrets().get(kKey);
        if (!text) return out;
        const auto j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_array()) return out;
        for (const auto& h : j) {
            bool whole = h.is_object();
            for (const char* key : {"id", "name", "token"}) whole = whole && h.contains(key) && h[key].is_string();
            if (whole) out.push_back(h);
        }
        return out;
    }

    platform::Device& device_;
    NetBackendClient& backend_;
};

}  // namespace

std::unique_ptr<SocialDirectory> makeServerSocialDirectory(platform::Device& device, NetBackendClient& backend) {
    return std::make_unique<ServerSocialDirectory>(device, backend);
}

}  // namespace services::net
