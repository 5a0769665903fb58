// What one remote address, and one session wherever it moves, may still try: counted across every
// event loop of a server, so that more loops never mean more tries. Each loop's dispatch holds
// `lock` around every use (sign-ins, joins by name, recovery mails: never a room's events).
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "server/abuse_limits.h"
#include "server/failure_backoff.h"
#include "server/rate_by_address.h"
#include "server/sign_in_guard.h"

namespace server {

struct AddressGuards {
    AddressGuards(const AbuseLimits& abuse, std::function<void(const std::string&)> log)
        : roomGuessesBySession(abuse.roomGuessesPerSession),
          roomGuessesByAddress(abuse.roomGuessesPerAddress),
          signIns(abuse, std::move(log)) {}

    std::mutex lock;
    // What a client may ask for without being signed in, or of someone else's mailbox.
    RateByAddress recoveryMails{5, 1.0 / 60};
    RateByAddress newIdentities{10, 1.0 / 10};
    FailureBackoff roomGuessesBySession;
    FailureBackoff roomGuessesByAddress;
    SignInGuard signIns;
};

}  // namespace server
