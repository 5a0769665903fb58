// The local social-account stand-in: dialog-driven log-in, session kept in secret storage, graph queries.
#include "services/social/local_social_account.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/secrets.h"
#include "services/hub/social_network.h"

namespace services {
namespace {

// Answers log-ins, graph queries and invitations for one signed-in user, taking all user data from
// a SocialDirectory. A log-in or invitation stores its callback, calls a hook that opens a dialog,
// and waits until the dialog's answer or cancel passes through finish() or finishRequest(). A
// stored callback that is not empty is what marks a request as waiting. Callers' callbacks are
// posted to the device, not run inside the call that caused them. The session is userId_ and
// token_; only the id is put in secret storage, and init() obtains a new token for it.
constexpr const char* kSessionKey = "social_session";

// Declared outside the install function because localSocialAccount() must reach the same
// per-device slot, which is found by this type.
struct Holder {
    std::unique_ptr<LocalSocialAccount> account;
};

// The embedded network: every user is listed, and a name signs in as its user.
class EmbeddedDirectory : public SocialDirectory {
public:
    explicit EmbeddedDirectory(EmbeddedSocialNetwork& network) : network_(network) {}
    std::vector<SocialIdentity> identities() const override { return network_.users(); }
    std::string accessTokenFor(const std::string& id) override {
        // An unknown id gives an empty token, which init() takes to mean that the session cannot
        // be restored.
        return network_.hasUser(id) ? network_.issueAccessToken(id) : std::string();
    }
    // An existing user of that name is reused before a new one is made. Here done runs before
    // signIn() returns. When no user can be made, done is not called and false is returned, so the
    // log-in keeps waiting.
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
    std::vector<SocialIdentity> invitableFriendsOf(const std::string& id) const override {
        return network_.invitableFriendsOf(id);
    }
    std::string sendAppRequest(const std::string& from, const std::vector<std::string>& to, const std::string& message,
                               std::string& error) override {
        return network_.sendAppRequest(from, to, message, error);
    }
    EmbeddedSocialNetwork* embeddedNetwork() override { return &network_; }

private:
    EmbeddedSocialNetwork& network_;
};

}  // namespace

LocalSocialAccount::LocalSocialAccount(platform::Device& device, std::unique_ptr<SocialDirectory> directory)
    : device_(device), directory_(std::move(directory)) {}

LocalSocialAccount::LocalSocialAccount(platform::Device& device, EmbeddedSocialNetwork& network)
    : LocalSocialAccount(device, std::make_unique<EmbeddedDirectory>(network)) {}

void LocalSocialAccount::init(std::function<void()> done) {
    initialized_ = true;
    // The stored session is read only while nobody is signed in, so a repeated init() leaves a
    // current session alone.
    if (userId_.empty())
        if (auto id = device_.secrets().get(kSessionKey)) {
            // Both fields are set together and only with a token in hand. If the directory gives
            // none, the account stays signed out.
            if (std::string token = directory_->accessTokenFor(*id); !token.empty()) {
                userId_ = *id;
                token_ = std::move(token);
            }
        }
    // Posted after the session has been restored, so the callback can already ask isLoggedIn().
    device_.post([done = std::move(done)] {
        if (done) done();
    });
}

void LocalSocialAccount::logInWithReadPermissions(const std::vector<std::string>&,
                                                  std::function<void(const platform::SocialLoginResult&)> done) {
    // Raising the number makes a sign-in answer still under way for an earlier log-in stale; see
    // the check in answerLogin().
    ++attempts_;
    if (pending_) {
        // One dialog at a time: the earlier request is answered as cancelled.
        platform::SocialLoginResult cancelled;
        cancelled.cancelled = true;
        device_.post([old = std::move(pending_), cancelled] { old(cancelled); });
    }
    // A caller without a callback gets one that does nothing, since an empty pending_ would read
    // as no log-in waiting.
    pending_ = done ? std::move(done) : [](const platform::SocialLoginResult&) {};
    // The hook comes last, so it can answer or cancel at once. Without a hook, the log-in waits
    // for answerLogin() or cancelLogin().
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
    // The returned value says only whether the directory accepted the name; the outcome arrives in
    // the callback, perhaps much later. Example: a log-in sets attempts_ to 1, a first answer to
    // 2, a second to 3, and a reply to the first is then dropped because 2 is not 3. The weak
    // pointer is tested first, as this may no longer exist.
    return directory_->signIn(
        name,
        [this, attempt, alive = std::weak_ptr<int>(life_)](const std::string& id, const std::string& token,
                                                           const std::string& failure) {
            // Gone, cancelled, or a later log-in has started meanwhile.
            if (alive.expired() || !pending_ || attempt != attempts_) return;
            platform::SocialLoginResult r;
            // A user without a token counts as a failure too, and it ends the log-in without
            // touching the current session.
            if (id.empty() || token.empty()) {
                r.error = failure.empty() ? "the social network did not sign the user in" : failure;
                finish(std::move(r));
                return;
            }
            // The session is stored before finish(), so the caller's callback finds the account
            // signed in.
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

// attempts_ need not change here: a late answer finds pending_ empty, and a new log-in raises the
// number itself.
bool LocalSocialAccount::cancelLogin() {
    if (!pending_) return false;
    platform::SocialLoginResult r;
    r.cancelled = true;
    finish(std::move(r));
    return true;
}

// Callers must have checked that pending_ is set, since the posted task calls it untested.
void LocalSocialAccount::finish(platform::SocialLoginResult result) {
    device_.post([done = std::move(pending_), result = std::move(result)] { done(result); });
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly for
    // loginPending() to be right.
    pending_ = nullptr;
}

void LocalSocialAccount::graphQuery(const std::string& query,
                                    std::function<void(const platform::SocialGraphResult&)> done) {
    platform::SocialGraphResult r;
    // Looking the user up serves as the signed-in check and also catches an id the directory does
    // not know.
    const auto who = directory_->user(userId_);
    if (!who) {
        r.error = "not signed in to the social network";
    } else if (query == "me?fields=name" || query == "/me?fields=name") {
        r.json = nlohmann::json{{"name", who->name}, {"id", who->socialId}}.dump();
    } else if (query.rfind("/me?fields=picture", 0) == 0 || query.rfind("me?fields=picture", 0) == 0) {
        // Picture and friend queries are matched by their beginning, so whatever follows, such as
        // a size or limit, is accepted and ignored. The name query must match exactly.
        const std::string url = directory_->pictureUrl(userId_);
        if (url.empty())
            r.error = "the user has no picture";
        else
            r.json = nlohmann::json{{"picture", {{"data", {{"url", url}}}}}}.dump();
    } else if (query.rfind("/me/invitable_friends", 0) == 0 || query.rfind("me/invitable_friends", 0) == 0) {
        // Starting from an explicit array makes a user without friends yield "data": [] and not
        // null.
        nlohmann::json data = nlohmann::json::array();
        for (const SocialIdentity& f : directory_->invitableFriendsOf(userId_))
            data.push_back({{"id", f.socialId},
                            {"name", f.name},
                            {"picture", {{"data", {{"url", directory_->pictureUrl(f.socialId)}}}}}});
        r.json = nlohmann::json{{"data", data}}.dump();
    } else {
        r.error = "unsupported graph query: " + query;
    }
    device_.post([done = std::move(done), r = std::move(r)] {
        if (done) done(r);
    });
}

void LocalSocialAccount::appRequest(const std::string& message, const std::vector<std::string>& to,
                                    std::function<void(const platform::AppRequestResult&)> done) {
    // As with log-ins, an empty callback would make the invitation look as if none were waiting.
    if (!done) done = [](const platform::AppRequestResult&) {};
    // fail moves done away, so it can be used once and the function must return right after it.
    auto fail = [this, &done](std::string why) {
        platform::AppRequestResult r;
        r.error = std::move(why);
        device_.post([done = std::move(done), r = std::move(r)] { done(r); });
    };
    if (!directory_->user(userId_)) return fail("not signed in to the social network");
    std::vector<std::string> known;
    // The invitation is refused as a whole if one recipient falls out: of three ids with one
    // unknown, two remain and 2 is not 3. The player's own id falls out as well. These checks come
    // before the waiting invitation is cancelled, so a refused call leaves that one open.
    for (const std::string& id : to)
        if (id != userId_ && directory_->user(id)) known.push_back(id);
    if (known.empty() || known.size() != to.size()) return fail("a recipient is not a user this player can invite");
    if (pendingRequest_.done) {
        // One dialog at a time: the earlier invitation is answered as cancelled.
        platform::AppRequestResult cancelled;
        cancelled.cancelled = true;
        finishRequest(cancelled);
    }
    pendingRequest_ = {message, known, std::move(done)};
    if (presentAppRequest) presentAppRequest(*this);
}

std::vector<SocialIdentity> LocalSocialAccount::appRequestRecipients() const {
    std::vector<SocialIdentity> out;
    // Users are looked up at each call, and an id the directory does not find is skipped.
    for (const std::string& id : pendingRequest_.to)
        if (auto u = directory_->user(id)) out.push_back(*u);
    return out;
}

bool LocalSocialAccount::sendAppRequest(std::string& error) {
    if (!pendingRequest_.done) {
        error = "no social invitation is waiting for an answer";
        return false;
    }
    platform::AppRequestResult r;
    // An empty request id is the sign of failure; the reason in error then goes to both this
    // caller and the invitation's callback.
    r.requestId = directory_->sendAppRequest(userId_, pendingRequest_.to, pendingRequest_.message, error);
    if (r.requestId.empty()) {
        r.error = error;
        finishRequest(std::move(r));
        return false;
    }
    // Copied and not moved, because appRequestRecipients() below still reads the waiting list. The
    // names must be gathered before finishRequest() clears it.
    r.to = pendingRequest_.to;
    std::string names;
    for (const SocialIdentity& u : appRequestRecipients()) names += (names.empty() ? "" : ", ") + u.name;
    device_.log().info("Social network: invitation sent to " + names);
    finishRequest(std::move(r));
    return true;
}

bool LocalSocialAccount::cancelAppRequest() {
    if (!pendingRequest_.done) return false;
    platform::AppRequestResult r;
    r.cancelled = true;
    finishRequest(std::move(r));
    return true;
}

void LocalSocialAccount::finishRequest(platform::AppRequestResult result) {
    device_.post([done = std::move(pendingRequest_.done), result = std::move(result)] { done(result); });
    // Resetting the whole struct also empties the message and recipients that the dialog reads.
    pendingRequest_ = {};
}

void LocalSocialAccount::logOut() {
    userId_.clear();
    token_.clear();
    // Without this, the next init() of a signed-out account would sign the user in again.
    device_.secrets().erase(kSessionKey);
}

LocalSocialAccount& installLocalSocialAccount(platform::Device& device, EmbeddedSocialNetwork& network) {
    return installLocalSocialAccount(device, std::make_unique<EmbeddedDirectory>(network));
}

LocalSocialAccount& installLocalSocialAccount(platform::Device& device, std::unique_ptr<SocialDirectory> directory) {
    Holder& h = device.global<Holder>();
    // When an account already exists, the directory passed in is discarded and the first one stays
    // in use.
    if (!h.account) h.account = std::make_unique<LocalSocialAccount>(device, std::move(directory));
    platform::socialAccount(device) = h.account.get();
    return *h.account;
}

LocalSocialAccount* localSocialAccount(platform::Device& device) { return device.global<Holder>().account.get(); }

}  // namespace services
