// The start screen's registration and recovery lines.
#include "online/lobby/account_messages.h"

#include "online/lobby/email_pattern.h"
#include "platform/backend.h"

namespace lobby {
namespace {

// Characters, not bytes: a UTF-8 continuation byte does not count.
std::size_t characterCount(const std::string& s) {
    // For "é" (0xC3 0xA9), 0xC3 & 0xC0 is 0xC0 and counts, while 0xA9 & 0xC0 is 0x80 and does not,
    // giving 1.
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// Stops at the first problem, in the order e-mail, password, nickname; an empty result means all
// the checks passed.
std::string registrationProblem(const std::string& email, const std::string& password, const std::string& nickname) {
    if (email.empty()) return "E-mail: enter your e-mail address";
    if (!isEmailAddress(email)) return "E-mail: use the form name@example.com";
    // Measured in characters so that the limits match the wording of the messages: six "é" are 6
    // here, though they take 12 bytes.
    const std::size_t length = characterCount(password);
    if (length < platform::BackendLimits::minPasswordLength)
        return "Password: use at least " + std::to_string(platform::BackendLimits::minPasswordLength) + " characters";
    if (length > platform::BackendLimits::maxPasswordLength)
        return "Password: use at most " + std::to_string(platform::BackendLimits::maxPasswordLength) + " characters";
    if (characterCount(nickname) < 1) return "Nickname: enter the name other players see";
    return "";
}

// Expects a failed status: success is not tested for, so the result always reads as a refusal.
std::string registrationRefused(const platform::ServiceStatus& status) {
    using platform::ServiceErrorCode;
    switch (status.code) {
        case ServiceErrorCode::AlreadyExists:
            return "E-mail: this address has an account already; log in instead";
        case ServiceErrorCode::Unavailable:
        case ServiceErrorCode::NotConnected:
            return "The account service cannot be reached. Try again later";
        default:
            // Other codes show the service's own text when there is one, with the general line as
            // fallback.
            return status.message.empty() ? "The account could not be created. Try again later" : status.message;
    }
}

RecoveryAnswer recoveryAnswer(const std::string& email, const platform::ServiceStatus* sent) {
    using platform::ServiceErrorCode;
    // Null stands for a request that was not sent. The address is not checked against the pattern
    // here, so a non-empty one is simply reported as malformed; pass null only after it was
    // rejected.
    if (!sent) {
        if (email.empty()) return {"E-mail: enter the address of your account", true};
        return {"E-mail: use the form name@example.com", true};
    }
    // An address without an account reads exactly as one with: nobody learns which addresses have one.
    if (sent->ok() || sent->code == ServiceErrorCode::AccountNotFound) return {kRecoveryMailOnItsWay, false};
    if (sent->code == ServiceErrorCode::Unavailable || sent->code == ServiceErrorCode::NotConnected)
        return {"The account service cannot be reached. Try again later", true};
    // Unlike registrationRefused, this leaves out the service's own message.
    return {"The mail could not be sent. Try again later", true};
}

}  // namespace lobby
