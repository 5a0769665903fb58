// The guards of signing in: wrong e-mail passwords make the account and the remote address wait
// (longer with every further one), one address holds only its share of the password checks under
// way, and new accounts come from one address at a bounded rate. Every loop's dispatch shares one
// (AddressGuards, under its lock); a place among the checks under way may go on any loop.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/services.h"
#include "server/abuse_limits.h"
#include "server/burst_log.h"
#include "server/failure_backoff.h"
#include "server/rate_by_address.h"

namespace server {

class SignInGuard {
public:
    using Log = std::function<void(const std::string&)>;
    using Clock = FailureBackoff::Clock;

    SignInGuard(const AbuseLimits& limits, Log log);

    // A refusal of an e-mail sign-in to `email` from `address` while either must still wait.
    std::optional<std::string> passwordWait(const std::string& address, const std::string& email,
                                            Clock::time_point now = Clock::now());
    // What the sign-in answered: a wrong password counts for both, the right one clears the account.
    void passwordAnswered(const std::string& address, const std::string& email, const platform::ServiceStatus& status,
                          Clock::time_point now = Clock::now());

    // A place among the password checks under way for `address`, held until the handle goes; none
    // (and a log line) when the address holds its share already.
    std::shared_ptr<void> queuePlace(const std::string& address);

    // Whether `address` may make another account now; accountMade counts one.
    bool mayMakeAccount(const std::string& address, Clock::time_point now = Clock::now());
    void accountMade(const std::string& address, Clock::time_point now = Clock::now());

    void flushLogs(Clock::time_point now = Clock::now());

private:
    AbuseLimits limits_;
    Log log_;
    FailureBackoff byAccount_;
    FailureBackoff byAddress_;
    // Shared with the places handed out: a place may outlive the guard in a worker's queue, and go
    // on another loop's thread than the one that took it.
    struct UnderWay {
        std::mutex lock;
        std::unordered_map<std::string, std::size_t> counts;
    };
    std::shared_ptr<UnderWay> underWay_;
    RateByAddress newAccounts_;
    BurstLog passwordsLog_, queueLog_, accountsLog_;
};

}  // namespace server
