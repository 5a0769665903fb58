// Fuzz target: the e-mail address checks, on any text and on long ones (fuzz/options/email_address
// allows 64 KiB inputs; a check that backtracks would trip the per-input time limit).
// - The register dialog's pattern accepts only the shape it describes (a local part, the last '@',
//   a bracketed IPv4 address or dotted labels ending in a 2-24 character lower-case label).
// - The backend's plausibility check accepts only what its contract says: 3 to 254 characters, no
//   control characters, a non-empty local part, one '@' before a domain with an inner dot and no space.
// - The backend never refuses what the dialog accepts, except in the three ways it is stricter on
//   purpose: more than 254 characters, control characters, a quote inside a quoted local part
//   (the dialog's pattern takes everything between the first and the last quote), or bytes that
//   are no UTF-8 or a byte-order mark there (the dialog's text field never gives either).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/check.h"
#include "online/lobby/email_pattern.h"
#include "platform/text.h"
#include "services/backend/backend_service.h"

namespace {

bool hasControl(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// The shape the dialog's pattern promises, checked loosely from the outside.
void checkDialogShape(const std::string& text) {
    const std::size_t at = text.rfind('@');
    FUZZ_CHECK(at != std::string::npos && at > 0 && at + 1 < text.size());
    const std::string local = text.substr(0, at), domain = text.substr(at + 1);
    if (local.front() != '"') {
        FUZZ_CHECK(local.find("..") == std::string::npos && local.find_first_of(" @\"\n") == std::string::npos);
    }
    if (domain.front() == '[') {
        FUZZ_CHECK(domain.back() == ']' && domain.size() >= 9 && domain.size() <= 17);
        return;
    }
    const std::size_t dot = domain.rfind('.');
    FUZZ_CHECK(dot != std::string::npos && dot > 0);
    const std::size_t last = domain.size() - dot - 1;
    FUZZ_CHECK(last >= 2 && last <= 24);
    FUZZ_CHECK(domain.find("..") == std::string::npos && domain.find_first_of(" @") == std::string::npos);
}

// A quote between the first and the last character of a quoted local part.
bool innerQuote(const std::string& text) {
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos || at < 2 || text.front() != '"') return false;
    return text.substr(1, at - 2).find('"') != std::string::npos;
}

void checkBackendContract(const std::string& text) {
    FUZZ_CHECK(text.size() >= 3 && text.size() <= 254);
    FUZZ_CHECK(!hasControl(text));
    // The domain is what follows the last '@'; it has no space, a dot not at its start, no dot at its end.
    const std::size_t at = text.rfind('@');
    FUZZ_CHECK(at != std::string::npos && at > 0);
    const std::string domain = text.substr(at + 1);
    FUZZ_CHECK(!domain.empty() && domain.find(' ') == std::string::npos);
    FUZZ_CHECK(domain.front() != '.' && domain.back() != '.' && domain.find('.') != std::string::npos);
    // A local part with a space or an '@' must be quoted.
    const std::string local = text.substr(0, at);
    if (local.find_first_of(" @") != std::string::npos) FUZZ_CHECK(local.front() == '"' && local.back() == '"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool dialog = lobby::isEmailAddress(text);
    const bool backend = services::isPlausibleEmail(text);
    if (dialog) checkDialogShape(text);
    if (backend) checkBackendContract(text);
    if (dialog && !backend)
        FUZZ_CHECK(text.size() > 254 || hasControl(text) || innerQuote(text) || !platform::isValidUtf8(text) ||
                   text.find("\xEF\xBB\xBF") != std::string::npos);
    if (backend) FUZZ_CHECK(platform::isValidUtf8(text) && text.find("\xEF\xBB\xBF") == std::string::npos);
    return 0;
}
