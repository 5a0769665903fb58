// Fuzz target: the e-mail address checks, on any text and on long ones (fuzz/options/email_address
// allows 64 KiB inputs; a check that backtracks would trip the per-input time limit). The backend's
// plausibility check accepts only what its contract says: 3 to 254 characters, no control
// characters, a non-empty local part, one '@' before a domain with an inner dot and no space.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/check.h"
#include "services/backend/backend_service.h"

namespace {

bool hasControl(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool plausible = services::isPlausibleEmail(text);
    if (!plausible) return 0;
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
    return 0;
}
