// What one client, or one remote address, may try before the server makes it wait: the settings of
// the guards against guessing and hoarding. Per-address values are for the players behind one
// address (a household, a school behind one NAT); ludo-server's --per-address scales them.
#pragma once

#include <cstddef>

#include "server/failure_backoff.h"

namespace server {

struct AbuseLimits {
    // Joins by a room name that no room has (a private room's code mistyped, or guessed): a player
    // mistypes a code a few times; a guesser needs thousands of tries.
    BackoffLimits roomGuessesPerSession{10, 10, 600, 600};
    BackoffLimits roomGuessesPerAddress{50, 10, 600, 600};
    // Wrong e-mail passwords, counted for the account's address (whoever tries) and for the remote
    // address; the right password starts the account's count afresh once its wait is over.
    BackoffLimits passwordsPerAccount{5, 1, 300, 900};
    BackoffLimits passwordsPerAddress{20, 1, 300, 900};
    // E-mail sign-ins and registrations of one remote address under way at once, of the password
    // checks the whole server runs at once (Dispatch::kMaxPasswordChecks). 0: no share.
    std::size_t signInsPerAddress = 8;
    // New accounts (guests, e-mail registrations) one address may make: a burst, then this many an
    // hour. 0: no limit, the default of a server inside a program (tests, --server local, whose
    // players all come from one address); the ludo-server program sets kNewAccountsPerHour.
    static constexpr double kNewAccountsPerHour = 20;
    double newAccountsBurst = 20;
    double newAccountsPerHour = 0;
    // Private messages go only to the sender's friends; a target not among them has the list asked
    // of the store again at most this often (a friend added on another device counts after it).
    double friendsRefreshSeconds = 5;
};

}  // namespace server
