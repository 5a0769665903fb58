// The backend's logic, apart from any transport: each request names its session ticket, each answer
// is a value. The embedded hub calls it in-process; a network server puts it behind sockets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "services/backend/backend_store.h"
#include "services/backend/coin_table.h"
#include "services/backend/match_coins.h"
#include "services/backend/password_hash.h"
#include "services/backend/social_identity.h"
#include "services/backend/token_signer.h"

namespace services {

struct BackendConfig {
    // The title this backend serves; empty serves any non-empty title id.
    std::string titleId;
    PasswordHashStrength passwordStrength = PasswordHashStrength::Interactive;
    // The file that account-recovery mails are appended to (there is no mail server); empty keeps
    // them in memory only (sentMail()).
    std::string outboxPath;
    int64_t sessionLifetimeMs = 24LL * 3600 * 1000;
    int64_t roomTokenLifetimeMs = 24LL * 3600 * 1000;
    // Draws the id of a new account; empty: from the system's secure random source. Reproducible
    // headless runs set a fixed sequence (ids are public names, not secrets).
    std::function<std::string()> newAccountId;
    // Told of every store fault (on the service's thread), for the operator's log.
    std::function<void(const std::string&)> storeFault;
    // The operator's log for everything else (a client asking for rewards too often); empty:
    // standard error.
    std::function<void(const std::string&)> log;
    // What each coin transaction pays or costs. The invitation reward goes to a player whose
    // invitation brought a new player to the game (once per player who joins, to each player who had
    // invited them; sending an invitation pays nothing).
    CoinTable coins;
};

struct RecoveryMail {
    std::string to;
    std::string subject;
    std::string body;
};

class BackendService {
public:
    struct Session {
        platform::LoginResult result;
        std::string ticket;  // proves the session in later requests; empty on failure
    };

    // `social` may be null: social sign-in and linking then fail with Unavailable.
    BackendService(BackendStore& store, const TokenSigner& signer, const SocialIdentityProvider* social,
                   BackendConfig config, std::function<int64_t()> nowMs);

    Session loginWithCustomId(const std::string& titleId, const std::string& customId, bool createAccount);
    Session loginWithSocialToken(const std::string& titleId, const std::string& accessToken, bool createAccount);
    Session loginWithEmail(const std::string& titleId, const std::string& email, const std::string& password);
    Session registerWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                              const std::string& userName);

    // An e-mail sign-in or registration in three steps, so that hashing the password (tens of
    // milliseconds and megabytes, by design) can run away from the thread that serves everyone else:
    // begin… and finishPasswordStep on the service's thread, runPasswordStep on any thread (it touches
    // nothing but the step and the hasher). loginWithEmail and registerWithEmail are the three in a row.
    struct PasswordStep {
        std::optional<Session> answer;  // answered without hashing (bad title or input, address taken)
        bool registering = false;
        std::string password;
        std::string encoded;  // sign-in: the account's stored hash (empty: no such account)
        Account account;      // sign-in: the account's id; registration: the account to create
        // What runPasswordStep found.
        bool matched = false;
        std::optional<std::string> hash;
    };
    PasswordStep beginEmailLogin(const std::string& titleId, const std::string& email, const std::string& password);
    PasswordStep beginEmailRegistration(const std::string& titleId, const std::string& email,
                                        const std::string& password, const std::string& userName);
    void runPasswordStep(PasswordStep& step) const;
    Session finishPasswordStep(PasswordStep& step);

    platform::ServiceStatus sendAccountRecoveryEmail(const std::string& titleId, const std::string& email);

    platform::ServiceStatus linkSocialAccount(const std::string& ticket, const std::string& accessToken,
                                              bool forceLink);
    platform::ServiceStatus updateDisplayName(const std::string& ticket, const std::string& displayName);
    platform::UserDataResult getUserData(const std::string& ticket, const std::string& playFabId);
    platform::ServiceStatus updateUserData(const std::string& ticket, const platform::UserData& changed,
                                           platform::UserDataPermission permission);
    // A transaction the client asks for (video, share, hidden code, a pack).
    platform::CoinResult coinTransaction(const std::string& ticket, const platform::CoinRequest& request);
    // A match's stake, prize or refund, as the room service settles it from the refereed match.
    SettledCoins settleMatch(const MatchCoins& coins);
    // Puts an account's balance at `balance` with one "operator" ledger entry: for tools that run the
    // service in-process (a test's fixture, an operator's repair). No client request reaches it.
    SettledCoins setBalance(const std::string& accountId, int64_t balance);

    platform::ServiceStatus addFriend(const std::string& ticket, const std::string& friendPlayFabId);
    platform::ServiceStatus removeFriend(const std::string& ticket, const std::string& friendPlayFabId);
    platform::FriendsResult getFriendsList(const std::string& ticket, bool includeSocialFriends);
    // The friends of an account (already signed in), as getFriendsList lists them.
    std::vector<platform::FriendInfo> friendsOf(const std::string& accountId, bool includeSocialFriends);
    platform::TokenResult getRoomServiceToken(const std::string& ticket, const std::string& appId);

    // The recovery mails sent since start (also appended to the outbox file).
    const std::vector<RecoveryMail>& sentMail() const { return sentMail_; }

private:
    // The account id of a valid session ticket, or a NotSignedIn / InvalidToken failure.
    bool authorize(const std::string& ticket, std::string& accountId, platform::ServiceStatus& failure) const;
    platform::ServiceStatus checkTitle(const std::string& titleId) const;
    // A session for the account; the start grant of an account without coins and, but for an account
    // made by this sign-in, the day's reward are paid here.
    Session signedIn(const std::string& accountId, bool created);
    void payStartAndDay(const std::string& accountId, bool created, platform::LoginResult& result);
    // One ledger entry of `kind` and `reference` for the account, amount from the table; `limit`
    // the most of that kind within `windowMs` (0: none).
    CoinApplied applyCoins(const std::string& accountId, const char* kind, const std::string& reference, int64_t amount,
                           std::string appendKey = {}, std::string appendText = {}, int64_t windowMs = 0,
                           int limit = 0);
    // A reward asked for too often: one log line for the first refusal of each burst (account and
    // kind), none for the rest until that reward is paid again.
    void tooOften(const std::string& accountId, const std::string& kind, const std::string& why);
    Session createAccount(Account account, platform::ServiceStatus& failure);
    // A social account has joined the game (its first account, or its first link): each player who
    // had invited it is paid the invitation reward.
    void payInviters(const std::string& socialId);
    // The three steps of a password check in a row, on this thread.
    Session passwordStepHere(PasswordStep step);
    bool appendToOutbox(const RecoveryMail& mail);
    // A failed store write or read: told to storeFault, answered as StorageFailed.
    platform::ServiceStatus storageFailure(const char* what) const;
    platform::ServiceStatus readFailure(const char* what) const;

    BackendStore& store_;
    const TokenSigner& signer_;
    const SocialIdentityProvider* social_;
    BackendConfig config_;
    PasswordHasher hasher_;
    std::function<int64_t()> nowMs_;
    std::vector<RecoveryMail> sentMail_;
    // Tickets whose signature has been checked (the check costs more than the request it guards);
    // an entry still expires with its ticket. Cleared whole when full.
    static constexpr std::size_t maxCheckedTickets = 4096;
    mutable std::unordered_map<std::string, TokenClaims> checkedTickets_;
    // Accounts and kinds ("id\nkind") whose rewards are being refused as too often, with the count.
    std::unordered_map<std::string, int> refusedBursts_;
};

// True for a plausible e-mail address: 3 to 254 characters, none a control character; a local
// part that is either plain (non-empty, no space, no '@') or quoted whole ("john doe", which may
// hold spaces, '@' and quotes escaped by a backslash, and holds at least one character), followed
// at once by the one '@'; then a domain without space or '@' that holds a dot and neither starts
// nor ends with one. It errs on the safe side in three ways: an empty quoted part (""@x.org), text
// between a closing quote and the '@' ("john"x@x.org), and a quote after an escaped backslash
// ("a\\"@x.org, read as escaped, so the part never closes) are refused. The game applies its own
// stricter pattern first; every address that pattern accepts passes, except over 254 characters,
// with control characters, or with a quote inside a quoted part.
bool isPlausibleEmail(const std::string& email);

}  // namespace services
