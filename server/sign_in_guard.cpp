/*
 * Limits e-mail sign-ins and new accounts by address, and wrong passwords by account as well.
 * passwordWait and mayMakeAccount only answer whether a try may go ahead; the caller must report
 * the outcome through passwordAnswered and accountMade, or the limits never fill up. The places
 * under way sit in a map with its own lock, shared by pointer, because they may be released on
 * another thread. The other state takes no lock here and relies on the caller's.
 */
#include "server/sign_in_guard.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

// E-mail addresses count without regard to case, as the store matches them.
std::string accountKey(const std::string& email) {
    std::string key = email;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return key;
}

// Rounds up, so that a wait of 0.2 s reads as 1 second and not as 0.
std::string wholeSeconds(double s) { return std::to_string(static_cast<long long>(std::ceil(s))); }

}  // namespace

SignInGuard::SignInGuard(const AbuseLimits& limits, Log log)
    : limits_(limits),
      log_(std::move(log)),
      byAccount_(limits.passwordsPerAccount),
      byAddress_(limits.passwordsPerAddress),
      underWay_(std::make_shared<UnderWay>()),
      newAccounts_(limits.newAccountsBurst, limits.newAccountsPerHour / 3600) {}

std::optional<std::string> SignInGuard::passwordWait(const std::string& address, const std::string& email,
                                                     Clock::time_point now) {
    const double account = byAccount_.waitFor(accountKey(email), now);
    const double from = byAddress_.waitFor(address, now);
    // Both waits must be over. Otherwise the longer one is told, and a tie names the account: 4.2
    // s for the account and 9 s for the address give "from your address" and 9 seconds.
    if (account <= 0 && from <= 0) return std::nullopt;
    return std::string("Too many wrong passwords ") + (account >= from ? "for this account" : "from your address") +
           ": try again in " + wholeSeconds(std::max(account, from)) + " seconds.";
}

void SignInGuard::passwordAnswered(const std::string& address, const std::string& email,
                                   const platform::ServiceStatus& status, Clock::time_point now) {
    const std::string key = accountKey(email);
    if (status.ok()) {
        // The address keeps its failures: one good password must not wipe out wrong ones tried on
        // other accounts.
        byAccount_.succeeded(key);
        return;
    }
    // Other errors say nothing about the password, so they count against neither side.
    if (status.code != platform::ServiceErrorCode::InvalidCredentials) return;
    const double account = byAccount_.failed(key, now);
    const double from = byAddress_.failed(address, now);
    if (account > 0 || from > 0)
        passwordsLog_.note(log_,
                           "e-mail sign-ins from " + address + " wait " + wholeSeconds(std::max(account, from)) +
                               " s: " + std::to_string(byAccount_.failures(key, now)) +
                               " wrong passwords for one account, " +
                               std::to_string(byAddress_.failures(address, now)) + " from the address",
                           now);
}

std::shared_ptr<void> SignInGuard::queuePlace(const std::string& address) {
    struct Place {
        Place(std::weak_ptr<UnderWay> m, std::string a) : map(std::move(m)), address(std::move(a)) {}
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place() {
            // A place that goes after the guard finds the map gone and has nothing to give back.
            const auto m = map.lock();
            if (!m) return;
            std::lock_guard lock(m->lock);
            if (const auto it = m->counts.find(address); it != m->counts.end() && --it->second == 0)
                m->counts.erase(it);
        }
        std::weak_ptr<UnderWay> map;
        std::string address;
    };
    std::lock_guard lock(underWay_->lock);
    const auto it = underWay_->counts.find(address);
    const std::size_t held = it == underWay_->counts.end() ? 0 : it->second;
    // A limit of 0 turns this off. With a limit of 3, an address holding 2 gets a place and the
    // next try is refused. The test and the increment share one lock, so two threads cannot both
    // take the last place.
    if (limits_.signInsPerAddress > 0 && held >= limits_.signInsPerAddress) {
        queueLog_.note(log_, "an e-mail sign-in from " + address + " was refused: " + std::to_string(held) +
                                 " of its sign-ins under way already");
        return nullptr;
    }
    ++underWay_->counts[address];
    return std::make_shared<Place>(underWay_, address);
}

bool SignInGuard::mayMakeAccount(const std::string& address, Clock::time_point now) {
    // A rate of 0 or less means no bound, and accountMade then counts nothing either.
    if (limits_.newAccountsPerHour <= 0 || newAccounts_.available(address, now)) return true;
    accountsLog_.note(log_,
                      "a new account from " + address + " was refused: over " +
                          std::to_string(static_cast<int>(limits_.newAccountsPerHour)) + " an hour",
                      now);
    return false;
}

void SignInGuard::accountMade(const std::string& address, Clock::time_point now) {
    if (limits_.newAccountsPerHour > 0) newAccounts_.take(address, now);
}

void SignInGuard::flushLogs(Clock::time_point now) {
    passwordsLog_.flush(log_, now);
    queueLog_.flush(log_, now);
    accountsLog_.flush(log_, now);
}

}  // namespace server
