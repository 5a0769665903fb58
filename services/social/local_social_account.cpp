// The local social-account stand-in: dialog-driven log-in, session kept in secret storage, graph queries.
#include "services/social/local_social_account.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/secrets.h"
#include "services/hub/social_network.h"

namespace services {
namespace {

constexpr const char* kSessionKey = "social_session";

struct Holder {
    std::unique_ptr<LocalSocialAccount> account;
};

// The embedded network: every user is listed, and a name signs in as its user.
class EmbeddedDirectory : public SocialDirectory {
public:
    explicit EmbeddedDirectory(EmbeddedSocialNetwork& network) : network_(network) {}
    std::vector<SocialIdentity> identities() const override { return network_.users(); }
    std::string accessTokenFor(const std::string& id) override {
        return network_.hasUser(id) ? network_.issueAccessToken(id) : std::string();
    }
    bool signIn(const std::string& name, SignedIn done, std::string& error) override {
        std::string id;
        if (auto found = network_.findByName(name))
            id = found->socialId;
        else
            id = network_.createUser(name, error);
        if (id.empty()) return false;
        done(id, network_.issueAccessToken(id), "");
        return true;
    }
    std::optional<SocialIdentity> user(const std::string& id) const override { return network_.user(id); }
    std::string pictureUrl(const std::string& id) const override { return network_.pictureUrl(id); }

private:
    EmbeddedSocialNetwork& network_;
};

}  // namespace

LocalSocialAccount::LocalSocialAccount(platform::Device& device, std::unique_ptr<SocialDirectory> directory)
    : device_(device), directory_(std::move(directory)) {}

void LocalSocialAccount::init(std::function<void()> done) {
    initialized_ = true;
    if (userId_.empty())
        if (auto id = device_.secrets().get(kSessionKey)) {
            if (std::string token = directory_->accessTokenFor(*id); !token.empty()) {
                userId_ = *id;
                token_ = std::move(token);
            }
        }
    device_.post([done = std::move(done)] {
        if (done) done();
    });
}

void LocalSocialAccount::logInWithReadPermissions(const std::vector<std::string>&,
                                                  std::function<void(const platform::SocialLoginResult&)> done) {
    ++attempts_;
    if (pending_) {
        // One dialog at a time: the earlier request is answered as cancelled.
        platform::SocialLoginResult cancelled;
        cancelled.cancelled = true;
        device_.post([old = std::move(pending_), cancelled] { old(cancelled); });
    }
    pending_ = done ? std::move(done) : [](const platform::SocialLoginResult&) {};
    if (presentLogin) presentLogin(*this);
}

std::vector<SocialIdentity> LocalSocialAccount::identities() const { return directory_->identities(); }

bool LocalSocialAccount::answerLogin(const std::string& name, std::string& error) {
    if (!pending_) {
        error = "no social log-in is waiting for an answer";
        return false;
    }
    // The answer may come later (a directory over the network): it ends the log-in that waits then.
    const unsigned attempt = ++attempts_;
    return directory_->signIn(
        name,
        [this, attempt, alive = std::weak_ptr<int>(life_)](const std::string& id, const std::string& token,
                                                           const std::string& failure) {
            // Gone, cancelled, or a later log-in has started meanwhile.
            if (alive.expired() || !pending_ || attempt != attempts_) return;
            platform::SocialLoginResult r;
            if (id.empty() || token.empty()) {
                r.error = failure.empty() ? "the social network did not sign the user in" : failure;
                finish(std::move(r));
                return;
            }
            userId_ = id;
            token_ = token;
            device_.secrets().put(kSessionKey, id);
            r.loggedIn = true;
            r.accessToken = token_;
            r.userId = id;
            finish(std::move(r));
        },
        error);
}

bool LocalSocialAccount::cancelLogin() {
    if (!pending_) return false;
    platform::SocialLoginResult r;
    r.cancelled = true;
    finish(std::move(r));
    return true;
}

void LocalSocialAccount::finish(platform::SocialLoginResult result) {
    device_.post([done = std::move(pending_), result = std::move(result)] { done(result); });
    pending_ = nullptr;
}

void LocalSocialAccount::graphQuery(const std::string& query,
                                    std::function<void(const platform::SocialGraphResult&)> done) {
    platform::SocialGraphResult r;
    const auto who = directory_->user(userId_);
    if (!who) {
        r.error = "not signed in to the social network";
    } else if (query == "me?fields=name" || query == "/me?fields=name") {
        r.json = nlohmann::json{{"name", who->name}, {"id", who->socialId}}.dump();
    } else if (query.rfind("/me?fields=picture", 0) == 0 || query.rfind("me?fields=picture", 0) == 0) {
        const std::string url = directory_->pictureUrl(userId_);
        if (url.empty())
            r.error = "the user has no picture";
        else
            r.json = nlohmann::json{{"picture", {{"data", {{"url", url}}}}}}.dump();
    } else {
        r.error = "unsupported graph query: " + query;
    }
    device_.post([done = std::move(done), r = std::move(r)] {
        if (done) done(r);
    });
}

void LocalSocialAccount::logOut() {
    userId_.clear();
    token_.clear();
    device_.secrets().erase(kSessionKey);
}

LocalSocialAccount& installLocalSocialAccount(platform::Device& device, EmbeddedSocialNetwork& network) {
    return installLocalSocialAccount(device, std::make_unique<EmbeddedDirectory>(network));
}

LocalSocialAccount& installLocalSocialAccount(platform::Device& device, std::unique_ptr<SocialDirectory> directory) {
    Holder& h = device.global<Holder>();
    if (!h.account) h.account = std::make_unique<LocalSocialAccount>(device, std::move(directory));
    platform::socialAccount(device) = h.account.get();
    return *h.account;
}

LocalSocialAccount* localSocialAccount(platform::Device& device) { return device.global<Holder>().account.get(); }

}  // namespace services
