// Backend logic: sign-in, records, friends and tokens, checked and stored through BackendStore.
#include "services/backend/backend_service.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <set>

#include "platform/text.h"

namespace services {

using platform::ServiceErrorCode;
using platform::ServiceStatus;
using L = platform::BackendLimits;

namespace {

// Signs players in and serves their records, friends and room tokens. Each login path checks the
// title, finds or creates the account and ends in signedIn, which pays the sign-in coins and
// issues a session ticket. Methods that take a ticket first call authorize, which turns it into an
// account id. E-mail logins run in three ordered steps, begin, run and finish, with the password
// hashing alone in the middle one. An empty lookup may mean "absent" or "store failed", so
// store_.lookupFailed() is asked right after it in most paths. The ticket cache and sentMail_ are
// kept in memory.
bool isValidId(const std::string& text) {
    return !text.empty() && text.size() <= platform::BackendLimits::maxIdLength && platform::isPrintableText(text) &&
           isTokenFieldSafe(text);
}

// A name other players see: an id's rules, and well-formed UTF-8 without control characters.
bool isValidName(const std::string& text) { return isValidId(text) && platform::isShowableText(text); }

// Both keys get special treatment in updateUserData: a player name must be showable text, and the
// coin balance cannot be written by a client.
constexpr const char* kNameKey = "PlayerName";
constexpr const char* kCoinsKey = "Coins";

// Eight random bytes become 16 upper-case hex digits, high half first: the byte 0xA7 gives "A7".
// Uniqueness is not checked here; createAccount draws again when an id is taken.
std::string newAccountId() {
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    static const char digits[] = "0123456789ABCDEF";
    std::string id;
    for (const unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

ServiceStatus fail(ServiceErrorCode code, std::string message) {
    return ServiceStatus::failure(code, std::move(message));
}

}  // namespace

// For failed writes. The operator's hook learns which operation failed, while the player gets a
// general message that promises nothing was changed.
ServiceStatus BackendService::storageFailure(const char* what) const {
    if (config_.storeFault) config_.storeFault(std::string("the store failed to ") + what);
    return fail(ServiceErrorCode::StorageFailed,
                "The backend could not store the change; nothing was changed. Try again.");
}

// For failed lookups, where no change was attempted and the text therefore speaks of reading.
// Callers use it to keep a store fault from being answered as "no such account".
ServiceStatus BackendService::readFailure(const char* what) const {
    if (config_.storeFault) config_.storeFault(std::string("the store failed to ") + what);
    return fail(ServiceErrorCode::StorageFailed, "The backend could not read its records; try again in a moment.");
}

bool isPlausibleEmail(const std::string& email) {
    if (email.size() < 3 || email.size() > 254 || !platform::isPrintableText(email)) return false;
    // As the register dialog: a byte-order mark (pasted from a file) or bytes that are no UTF-8.
    if (!platform::isValidUtf8(email) || email.find("\xEF\xBB\xBF") != std::string::npos) return false;
    // A quoted local part ("john doe"@example.com) may hold spaces and '@'; its closing quote is
    // the first one not right after a backslash (so one after an escaped backslash closes nothing).
    std::size_t at = 0;
    if (email.front() == '"') {
        std::size_t close = 1;
        while (close < email.size() && (email[close] != '"' || email[close - 1] == '\\')) ++close;
        // Refuses an empty quoted part, a quote that is not closed and anything but '@' after the
        // closing quote. For "john doe"@example.com the quote closes at index 9 and the '@' stands
        // at 10.
        if (close == 1 || close + 1 >= email.size() || email[close + 1] != '@') return false;
        at = close + 1;
    } else {
        at = email.find('@');
        // Without a space find returns npos, the largest value, so the comparison is false and the
        // address passes.
        if (at == std::string::npos || at == 0 || email.find(' ') < at) return false;
    }
    const std::string domain = email.substr(at + 1);
    if (domain.find('@') != std::string::npos || domain.find(' ') != std::string::npos) return false;
    const std::size_t dot = domain.find('.');
    // The emptiness test must come before back(), which is undefined on an empty string.
    return !domain.empty() && dot != std::string::npos && dot != 0 && domain.back() != '.';
}

// social may be null: social logins and links then answer Unavailable, and friend lists hold
// stored friends only. hasher_ reads config_, not the parameter that was moved from, so config_
// has to be declared before hasher_ in the class.
BackendService::BackendService(BackendStore& store, const TokenSigner& signer, const SocialIdentityProvider* social,
                               BackendConfig config, std::function<int64_t()> nowMs)
    : store_(store),
      signer_(signer),
      social_(social),
      config_(std::move(config)),
      hasher_(config_.passwordStrength),
      nowMs_(std::move(nowMs)) {}

// An unset title in the configuration accepts any title id that is not empty.
ServiceStatus BackendService::checkTitle(const std::string& titleId) const {
    if (titleId.empty()) return fail(ServiceErrorCode::InvalidInput, "No title id given: set the backend title id.");
    if (!config_.titleId.empty() && titleId != config_.titleId) {
        // Named back only when it is short and printable: the answer must not carry a huge input.
        const std::string shown = titleId.size() <= 32 && platform::isPrintableText(titleId)
                                      ? "\"" + titleId + "\""
                                      : "of " + std::to_string(titleId.size()) + " characters";
        return fail(ServiceErrorCode::InvalidInput,
                    "Unknown title id " + shown + ": this backend serves another title.");
    }
    return {};
}

// The common end of every successful login. Coins are paid before the ticket is issued, and the
// daily reward goes into the result through s.result.
BackendService::Session BackendService::signedIn(const std::string& accountId, bool created) {
    Session s;
    s.result.playFabId = accountId;
    s.result.newlyCreated = created;
    payStartAndDay(accountId, created, s.result);
    const int64_t now = nowMs_();
    // The ticket names the title it was issued under: a server of another title does not take it.
    s.ticket = signer_.issue({"session", accountId, config_.titleId, now, now + config_.sessionLifetimeMs});
    return s;
}

// Tries up to eight random ids. On success failure stays untouched and the new account is signed
// in; otherwise failure is set and an empty session returned, so callers must test failure before
// using the session.
BackendService::Session BackendService::createAccount(Account account, ServiceStatus& failure) {
    // An account without a chosen display name shows its id; a redrawn id is shown, not the first.
    const bool displayNameIsId = account.displayName.empty();
    for (int attempt = 0; attempt < 8; ++attempt) {
        account.id = config_.newAccountId ? config_.newAccountId() : newAccountId();
        if (displayNameIsId) account.displayName = account.id;
        const StoreResult r = store_.insertAccount(account);
        if (r == StoreResult::Ok) return signedIn(account.id, true);
        if (r == StoreResult::Failed) break;
        // A conflict on the random id: draw again. A conflict on the unique login columns is
        // caught by the callers' lookups before they get here.
        if (store_.accountById(account.id)) continue;
        failure = fail(ServiceErrorCode::AlreadyExists, "An account with these sign-in details exists already.");
        return {};
    }
    // Reached after a failed write or after eight ids that were all taken.
    failure = storageFailure("write");
    return {};
}

BackendService::Session BackendService::loginWithCustomId(const std::string& titleId, const std::string& customId,
                                                          bool createAccount) {
    Session out;
    if (auto t = checkTitle(titleId); !t.ok()) return out.result.status = t, out;
    if (!isValidId(customId)) {
        out.result.status =
            fail(ServiceErrorCode::InvalidInput,
                 "The custom id must be 1 to " + std::to_string(L::maxIdLength) + " printable characters without '|'.");
        return out;
    }
    if (auto a = store_.accountByCustomId(customId)) return signedIn(a->id, false);
    // Must stand between the lookup and the creation: a store fault would otherwise pass for an
    // unknown id and lead on to making a new account.
    if (store_.lookupFailed()) return out.result.status = readFailure("look up a custom id"), out;
    if (!createAccount) {
        out.result.status = fail(ServiceErrorCode::AccountNotFound, "No account has this custom id.");
        return out;
    }
    Account account;
    account.customId = customId;
    ServiceStatus failure;
    // The parameter createAccount hides the method of the same name, hence this->.
    out = this->createAccount(account, failure);
    if (!failure.ok()) out.result.status = failure;
    return out;
}

// Follows the custom id login, except that the id comes from the social network's check of the
// token and not from the client.
BackendService::Session BackendService::loginWithSocialToken(const std::string& titleId, const std::string& accessToken,
                                                             bool createAccount) {
    Session out;
    if (auto t = checkTitle(titleId); !t.ok()) return out.result.status = t, out;
    if (!social_) {
        out.result.status = fail(ServiceErrorCode::Unavailable, "The social network cannot be reached.");
        return out;
    }
    const auto identity = social_->verifyAccessToken(accessToken);
    if (!identity) {
        out.result.status =
            fail(ServiceErrorCode::InvalidToken, "The social network refused the access token; sign in again.");
        return out;
    }
    if (auto a = store_.accountBySocialId(identity->socialId)) return signedIn(a->id, false);
    if (store_.lookupFailed()) return out.result.status = readFailure("look up a social id"), out;
    if (!createAccount) {
        out.result.status = fail(ServiceErrorCode::AccountNotFound, "No account is linked to this social account.");
        return out;
    }
    Account account;
    account.socialId = identity->socialId;
    ServiceStatus failure;
    out = this->createAccount(account, failure);
    // Inviters are paid only once the account is stored. A returning player has left this method
    // earlier, so a later login pays no invitation.
    if (!failure.ok())
        out.result.status = failure;
    else
        payInviters(identity->socialId);
    return out;
}

// The newcomer's social id is the reference, so an inviter gets a separate entry for each invited
// player. A reward of 0 or less switches invitations off.
void BackendService::payInviters(const std::string& socialId) {
    if (!social_ || config_.coins.inviteReward <= 0) return;
    for (const std::string& inviter : social_->invitersOf(socialId)) {
        const auto account = store_.accountBySocialId(inviter);
        if (!account) continue;  // not playing (yet): nothing to pay into
        applyCoins(account->id, "invitation", socialId, config_.coins.inviteReward);
    }
}

BackendService::Session BackendService::loginWithEmail(const std::string& titleId, const std::string& email,
                                                       const std::string& password) {
    return passwordStepHere(beginEmailLogin(titleId, email, password));
}

BackendService::Session BackendService::registerWithEmail(const std::string& titleId, const std::string& email,
                                                          const std::string& password, const std::string& userName) {
    return passwordStepHere(beginEmailRegistration(titleId, email, password, userName));
}

// Runs all the steps in one call. An answer set by the begin step means the request is already
// decided, and the hashing is skipped.
BackendService::Session BackendService::passwordStepHere(PasswordStep step) {
    if (!step.answer) runPasswordStep(step);
    return finishPasswordStep(step);
}

namespace {

BackendService::Session failed(ServiceStatus status) {
    BackendService::Session out;
    out.result.status = std::move(status);
    return out;
}

// One wording for an unknown address, a wrong password and an overlong one, so the answer does not
// tell which of them it was.
ServiceStatus wrongCredentials() {
    return fail(ServiceErrorCode::InvalidCredentials, "The e-mail address or the password is wrong.");
}

ServiceStatus emailTaken() { return fail(ServiceErrorCode::AlreadyExists, "Email address already exists."); }

}  // namespace

// Prepares a login without hashing. Either step.answer holds the final refusal, or the step
// carries the password and the stored hash; an empty step.encoded marks an address without a
// usable account.
BackendService::PasswordStep BackendService::beginEmailLogin(const std::string& titleId, const std::string& email,
                                                             const std::string& password) {
    PasswordStep step;
    if (auto t = checkTitle(titleId); !t.ok()) return step.answer = failed(t), step;
    // Refused before any hashing, so a huge input costs no work.
    if (password.size() > platform::BackendLimits::maxPasswordLength)
        return step.answer = failed(wrongCredentials()), step;
    step.password = password;
    // An unknown address costs a full check too (against nothing), so that it takes as long to refuse.
    const auto account = isPlausibleEmail(email) ? store_.accountByEmail(email) : std::nullopt;
    if (!account && store_.lookupFailed()) return step.answer = failed(readFailure("look up an e-mail address")), step;
    // An account without a password hash is treated like an unknown address.
    if (account && account->passwordHash) {
        step.encoded = *account->passwordHash;
        step.account.id = account->id;
    }
    return step;
}

// Checks everything that needs no hash and stores the new account's details in the step. Nothing
// is written until finishPasswordStep.
BackendService::PasswordStep BackendService::beginEmailRegistration(const std::string& titleId,
                                                                    const std::string& email,
                                                                    const std::string& password,
                                                                    const std::string& userName) {
    PasswordStep step;
    step.registering = true;
    if (auto t = checkTitle(titleId); !t.ok()) return step.answer = failed(t), step;
    if (!isPlausibleEmail(email))
        return step.answer = failed(fail(ServiceErrorCode::InvalidInput, "Invalid email address.")), step;
    if (password.size() < platform::BackendLimits::minPasswordLength ||
        password.size() > platform::BackendLimits::maxPasswordLength) {
        step.answer = failed(fail(ServiceErrorCode::InvalidInput,
                                  "The password must be " + std::to_string(L::minPasswordLength) + " to " +
                                      std::to_string(L::maxPasswordLength) + " characters long."));
        return step;
    }
    // An empty name is allowed: createAccount then shows the account id as the name.
    if (!userName.empty() && !isValidName(userName)) {
        step.answer =
            failed(fail(ServiceErrorCode::InvalidInput, "The user name must be 1 to " + std::to_string(L::maxIdLength) +
                                                            " printable characters without '|'."));
        return step;
    }
    // An early look that spares the hashing for a taken address. It does not replace the second
    // look in finishPasswordStep.
    if (store_.accountByEmail(email)) return step.answer = failed(emailTaken()), step;
    if (store_.lookupFailed()) return step.answer = failed(readFailure("look up an e-mail address")), step;
    step.password = password;
    step.account.email = email;
    step.account.displayName = userName;
    return step;
}

// The slow part. It uses only the step and hasher_, not the store, so it can be run apart from the
// begin and finish steps. Call it only while step.answer is empty, because a refused step may not
// carry a password.
void BackendService::runPasswordStep(PasswordStep& step) const {
    if (step.registering) {
        step.hash = hasher_.hash(step.password);
    } else if (step.encoded.empty()) {
        hasher_.verifyAgainstNothing(step.password);
        step.matched = false;
    } else {
        step.matched = hasher_.verify(step.password, step.encoded);
    }
}

// Reads the results that runPasswordStep left in the step: matched for a login, hash for a
// registration. The account is created or signed in here, so this must follow the run step unless
// the step was answered already.
BackendService::Session BackendService::finishPasswordStep(PasswordStep& step) {
    if (step.answer) return *step.answer;
    if (!step.registering) return step.matched ? signedIn(step.account.id, false) : failed(wrongCredentials());
    if (!step.hash)
        return failed(fail(ServiceErrorCode::Unavailable, "The backend is out of memory; try again later."));
    // The address may have been taken while the password was being hashed.
    if (store_.accountByEmail(*step.account.email)) return failed(emailTaken());
    if (store_.lookupFailed()) return failed(readFailure("look up an e-mail address"));
    step.account.passwordHash = *step.hash;
    ServiceStatus failure;
    Session out = createAccount(step.account, failure);
    if (!failure.ok()) out.result.status = failure;
    return out;
}

// Returns true without writing when no outbox is configured; the mail is then kept in sentMail_
// alone.
bool BackendService::appendToOutbox(const RecoveryMail& mail) {
    if (config_.outboxPath.empty()) return true;
    // The mails name accounts: the file is its owner's only.
    const int fd = ::open(config_.outboxPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!f) {
        // A failed fdopen leaves the descriptor open, so it is closed by hand. Once fdopen
        // succeeds, fclose closes it as well.
        if (fd >= 0) ::close(fd);
        return false;
    }
    const bool ok = std::fprintf(f, "To: %s\nSubject: %s\n\n%s\n.\n", mail.to.c_str(), mail.subject.c_str(),
                                 mail.body.c_str()) > 0 &&
                    std::fflush(f) == 0;
    // fclose stands first so that it runs even after a failed write; with ok in front, the
    // short-circuit would leave the file open. Its own result counts too, since closing can report
    // a late write error.
    return std::fclose(f) == 0 && ok;
}

ServiceStatus BackendService::sendAccountRecoveryEmail(const std::string& titleId, const std::string& email) {
    if (auto t = checkTitle(titleId); !t.ok()) return t;
    if (!isPlausibleEmail(email)) return fail(ServiceErrorCode::InvalidInput, "Invalid email address.");
    const auto account = store_.accountByEmail(email);
    if (!account && store_.lookupFailed()) return readFailure("look up an e-mail address");
    // The same answer whether or not an account uses the address: the reply must not tell anyone
    // which addresses have accounts. Only the mailbox's owner learns it, from the mail.
    if (!account) return {};
    RecoveryMail mail{email, "Account recovery",
                      "Someone asked to recover the game account of this address (account " + account->id +
                          "). If it was you, sign in again on your device with this address; if it was not, "
                          "ignore this message."};
    // Must come before the push_back, which moves the mail away. A mail that could not be recorded
    // is not listed as sent.
    if (!appendToOutbox(mail))
        return fail(ServiceErrorCode::StorageFailed, "The recovery message could not be recorded; try again.");
    sentMail_.push_back(std::move(mail));
    return {};
}

// Sets accountId on success and failure otherwise. Verified claims are cached by ticket, so
// repeated calls skip the signature check, but expiry, title and the account's existence are
// tested on each call.
bool BackendService::authorize(const std::string& ticket, std::string& accountId, ServiceStatus& failure) const {
    if (ticket.empty()) {
        failure = fail(ServiceErrorCode::NotSignedIn, "Sign in first.");
        return false;
    }
    const int64_t now = nowMs_();
    std::optional<TokenClaims> claims;
    if (const auto it = checkedTickets_.find(ticket); it != checkedTickets_.end()) {
        // A ticket is valid strictly before its expiry: with expiresAtMs 5000 it passes at 4999,
        // while at 5000 it is dropped from the cache and claims stay empty, which ends in the
        // refusal below.
        if (now < it->second.expiresAtMs)
            claims = it->second;
        else
            checkedTickets_.erase(it);
    } else if ((claims = signer_.verifier().verify(ticket, "session", now))) {
        // Keeps the cache bounded. Clearing it signs nobody out; the tickets are just verified
        // again at their next use.
        if (checkedTickets_.size() >= maxCheckedTickets) checkedTickets_.clear();
        checkedTickets_.emplace(ticket, *claims);
    }
    if (claims && !config_.titleId.empty() && claims->audience != config_.titleId) claims.reset();
    // One lookup: a store that fails between two would answer a good session as not valid any more.
    if (claims && !store_.accountById(claims->subject)) {
        if (store_.lookupFailed()) {
            failure = readFailure("look up a signed-in account");
            return false;
        }
        claims.reset();
    }
    if (!claims) {
        failure = fail(ServiceErrorCode::InvalidToken, "The session is not valid any more; sign in again.");
        return false;
    }
    accountId = claims->subject;
    return true;
}

// Linking an account that already holds this social id succeeds without change or reward. One held
// by another account is moved here only with forceLink.
ServiceStatus BackendService::linkSocialAccount(const std::string& ticket, const std::string& accessToken,
                                                bool forceLink) {
    std::string me;
    ServiceStatus failure;
    if (!authorize(ticket, me, failure)) return failure;
    if (!social_) return fail(ServiceErrorCode::Unavailable, "The social network cannot be reached.");
    const auto identity = social_->verifyAccessToken(accessToken);
    if (!identity)
        return fail(ServiceErrorCode::InvalidToken, "The social network refused the access token; sign in again.");
    const auto holder = store_.accountBySocialId(identity->socialId);
    if (holder && holder->id == me) return {};
    if (holder && !forceLink)
        return fail(ServiceErrorCode::AlreadyExists, "This social account is linked to another account.");
    // Read before the move on purpose: afterwards the account has a social id, and the test for a
    // first link below could not succeed.
    const auto mine = store_.accountById(me);
    if (!mine) return readFailure("look up a signed-in account");
    if (store_.moveSocialId(me, identity->socialId) != StoreResult::Ok) return storageFailure("write");
    // A guest account linked for the first time earns the link reward, once in its life.
    if (!mine->socialId) applyCoins(me, "link", "link", config_.coins.linkReward);
    if (!holder) payInviters(identity->socialId);  // the social account plays for the first time
    return {};
}

ServiceStatus BackendService::updateDisplayName(const std::string& ticket, const std::string& displayName) {
    std::string me;
    ServiceStatus failure;
    if (!authorize(ticket, me, failure)) return failure;
    if (!isValidName(displayName))
        return fail(ServiceErrorCode::InvalidInput, "The display name must be 1 to " + std::to_string(L::maxIdLength) +
                                                        " printable characters without '|'.");
    return store_.setDisplayName(me, displayName) == StoreResult::Ok ? ServiceStatus{} : storageFailure("write");
}

// An empty id asks for the player's own record. Owners get every key, other players only the
// public ones.
platform::UserDataResult BackendService::getUserData(const std::string& ticket, const std::string& playFabId) {
    platform::UserDataResult out;
    std::string me;
    if (!authorize(ticket, me, out.status)) return out;
    const std::string whose = playFabId.empty() ? me : playFabId;
    out.playFabId = whose;
    // The length is tested first, so an oversized id never reaches the store, and the error text
    // quotes at most 100 bytes of it.
    if (whose.size() > platform::BackendLimits::maxIdLength || !store_.accountById(whose)) {
        if (store_.lookupFailed()) return out.status = readFailure("look up an account"), out;
        out.status = fail(ServiceErrorCode::AccountNotFound, "No player has the id \"" + whose.substr(0, 100) + "\".");
        return out;
    }
    const auto record = store_.record(whose);
    if (!record) {
        out.status = readFailure("read a record");
        return out;
    }
    for (const auto& [key, stored] : *record)
        if (whose == me || stored.isPublic) out.data[key] = stored.value;
    return out;
}

// All or nothing: every key and value is checked before the single write, so one bad entry rejects
// the whole request. The permission applies to all keys of the call.
ServiceStatus BackendService::updateUserData(const std::string& ticket, const platform::UserData& changed,
                                             platform::UserDataPermission permission) {
    std::string me;
    ServiceStatus failure;
    if (!authorize(ticket, me, failure)) return failure;
    if (changed.size() > L::maxKeysPerWrite)
        return fail(ServiceErrorCode::InvalidInput,
                    "At most " + std::to_string(L::maxKeysPerWrite) + " keys may be written at once.");
    std::vector<std::string> keys;
    for (const auto& [key, value] : changed) {
        if (key.empty() || key.size() > L::maxKeyLength || !platform::isPrintableText(key))
            return fail(ServiceErrorCode::InvalidInput,
                        "A record key must be 1 to " + std::to_string(L::maxKeyLength) + " printable characters.");
        if (value.size() > L::maxValueLength)
            return fail(ServiceErrorCode::InvalidInput, "The value of \"" + key + "\" is longer than " +
                                                            std::to_string(L::maxValueLength) + " characters.");
        if (key == kCoinsKey)
            return fail(ServiceErrorCode::NotAllowed,
                        "The coin balance changes only through the game's coin transactions; nothing was written.");
        if (key == kNameKey && !platform::isShowableText(value))
            return fail(ServiceErrorCode::InvalidInput,
                        "The player name must be UTF-8 text without control characters.");
        keys.push_back(key);
    }
    if (changed.empty()) return {};
    // Only keys the record lacks count towards the limit: with 10 keys stored and a write of 3,
    // two of them existing, the total is 11.
    if (store_.recordKeyCount(me) + store_.newKeyCount(me, keys) > L::maxKeysPerRecord)
        return fail(ServiceErrorCode::InvalidInput,
                    "A record holds at most " + std::to_string(L::maxKeysPerRecord) + " keys.");
    const bool isPublic = permission == platform::UserDataPermission::Public;
    return store_.writeRecord(me, changed, isPublic) == StoreResult::Ok ? ServiceStatus{} : storageFailure("write");
}

ServiceStatus BackendService::addFriend(const std::string& ticket, const std::string& friendPlayFabId) {
    std::string me;
    ServiceStatus failure;
    if (!authorize(ticket, me, failure)) return failure;
    if (friendPlayFabId == me) return fail(ServiceErrorCode::InvalidInput, "A player cannot be their own friend.");
    if (friendPlayFabId.size() > platform::BackendLimits::maxIdLength || !store_.accountById(friendPlayFabId)) {
        if (store_.lookupFailed()) return readFailure("look up an account");
        return fail(ServiceErrorCode::AccountNotFound, "No player has this id.");
    }
    switch (store_.addFriend(me, friendPlayFabId)) {
        case StoreResult::Ok:
            return {};
        case StoreResult::Conflict:
            return fail(ServiceErrorCode::AlreadyExists, "This player is already a friend.");
        default:
            return storageFailure("write");
    }
}

// The id needs no lookup of its own, as the store answers NotFound for a player who is not a
// friend.
ServiceStatus BackendService::removeFriend(const std::string& ticket, const std::string& friendPlayFabId) {
    std::string me;
    ServiceStatus failure;
    if (!authorize(ticket, me, failure)) return failure;
    switch (store_.removeFriend(me, friendPlayFabId)) {
        case StoreResult::Ok:
            return {};
        case StoreResult::NotFound:
            return fail(ServiceErrorCode::AccountNotFound, "This player is not a friend.");
        default:
            return storageFailure("write");
    }
}

platform::FriendsResult BackendService::getFriendsList(const std::string& ticket, bool includeSocialFriends) {
    platform::FriendsResult out;
    std::string me;
    if (!authorize(ticket, me, out.status)) return out;
    out.friends = friendsOf(me, includeSocialFriends);
    return out;
}

// Lists stored friends first, then social friends who have an account here. The last field tells
// them apart: false for stored, true for social.
std::vector<platform::FriendInfo> BackendService::friendsOf(const std::string& me, bool includeSocialFriends) {
    std::vector<platform::FriendInfo> out;
    // Starts with the player's own id so that the social list cannot add the player. Stored
    // friends join it, so someone who is both appears once, as a stored friend.
    std::set<std::string> listed{me};
    for (const auto& id : store_.friendsOf(me)) {
        const auto a = store_.accountById(id);
        if (!a) continue;
        out.push_back({a->id, a->displayName, false});
        listed.insert(a->id);
    }
    if (!includeSocialFriends || !social_) return out;
    const auto mine = store_.accountById(me);
    if (!mine || !mine->socialId) return out;
    for (const auto& socialFriend : social_->friendsOf(*mine->socialId)) {
        const auto a = store_.accountBySocialId(socialFriend);
        // insert reports false for an id that is already listed, so this one call both tests and
        // records it.
        if (!a || !listed.insert(a->id).second) continue;
        out.push_back({a->id, a->displayName, true});
    }
    return out;
}

// The token names the player as subject and the room application as audience. Its kind is "rooms",
// whereas authorize asks the verifier for "session", so the two serve different purposes.
platform::TokenResult BackendService::getRoomServiceToken(const std::string& ticket, const std::string& appId) {
    platform::TokenResult out;
    std::string me;
    if (!authorize(ticket, me, out.status)) return out;
    // The id becomes a field of the signed token, so it must meet the rules for token fields,
    // which the custom id error text describes as having no '|'.
    if (!isValidId(appId)) {
        out.status = fail(ServiceErrorCode::InvalidInput, "The room-service application id is empty or malformed.");
        return out;
    }
    const int64_t now = nowMs_();
    out.token = signer_.issue({"rooms", me, appId, now, now + config_.roomTokenLifetimeMs});
    return out;
}

}  // namespace services
