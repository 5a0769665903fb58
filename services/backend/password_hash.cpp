// Argon2id through libsodium's crypto_pwhash_str family.
#include "services/backend/password_hash.h"

#include <sodium.h>

namespace services {

PasswordHasher::PasswordHasher(PasswordHashStrength strength) {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    switch (strength) {
        case PasswordHashStrength::Minimum:
            opsLimit_ = crypto_pwhash_OPSLIMIT_MIN;
            memLimit_ = crypto_pwhash_MEMLIMIT_MIN;
            break;
        case PasswordHashStrength::Interactive:
            opsLimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
            memLimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
            break;
        case PasswordHashStrength::Moderate:
            opsLimit_ = crypto_pwhash_OPSLIMIT_MODERATE;
            memLimit_ = crypto_pwhash_MEMLIMIT_MODERATE;
            break;
    }
}

std::optional<std::string> PasswordHasher::hash(std::string_view password) const {
    dummy();
    return hashOnce(password);
}

std::optional<std::string> PasswordHasher::hashOnce(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out);
}

bool PasswordHasher::verify(std::string_view password, const std::string& encoded) const {
    dummy();
    if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
    if (encoded.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) != 0) return false;
    return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyAgainstNothing(std::string_view password) const { (void)verify(password, dummy()); }

// Every password operation makes it first, so the first refusal of an unknown account costs no more
// than the first wrong password.
const std::string& PasswordHasher::dummy() const {
    std::call_once(dummyMade_, [this] { dummy_ = hashOnce("no account has this password").value_or(""); });
    return dummy_;
}

}  // namespace services
