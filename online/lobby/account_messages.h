// What the start screen's e-mail dialogs tell the player: which field of the registration is wrong
// and why, and the one answer to a recovery request, the same whether or not an account uses the
// address.
#pragma once

#include <string>

#include "platform/services.h"

namespace lobby {

// Why the registration cannot be sent as typed, naming the field ("" when it can). The fields are
// checked in the dialog's order: address, password, nickname.
std::string registrationProblem(const std::string& email, const std::string& password, const std::string& nickname);

// The line for a registration the backend refused.
std::string registrationRefused(const platform::ServiceStatus& status);

// The answer to a recovery request, and whether it is an error (shown in the error colour).
struct RecoveryAnswer {
    std::string text;
    bool error = false;
};
// The address is checked before anything is sent: `sent` is null when it was not (a bad address).
RecoveryAnswer recoveryAnswer(const std::string& email, const platform::ServiceStatus* sent);

// What the dialog says when the address has or has not got an account.
inline constexpr const char* kRecoveryMailOnItsWay = "If an account uses this address, a mail is on its way";

}  // namespace lobby
