// Password hashing with Argon2id: the only form in which a password is ever kept.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// How much work one hash costs. Interactive is the service's setting; Minimum exists for tests and
// benchmarks that create many accounts (it is still Argon2id, only cheaper).
enum class PasswordHashStrength { Minimum, Interactive, Moderate };

class PasswordHasher {
public:
    explicit PasswordHasher(PasswordHashStrength strength = PasswordHashStrength::Interactive);

    // The encoded hash (algorithm, parameters, random salt and digest in one text); none when the
    // system is out of memory.
    std::optional<std::string> hash(std::string_view password) const;
    // True when `password` matches `encoded`. A malformed `encoded` never matches.
    bool verify(std::string_view password, const std::string& encoded) const;
    // Costs as much as a real verification, so an unknown account takes as long to refuse as a
    // wrong password.
    void verifyAgainstNothing(std::string_view password) const;

private:
    std::optional<std::string> hashOnce(std::string_view password) const;
    const std::string& dummy() const;

    unsigned long long opsLimit_;
    std::size_t memLimit_;
    // Made on the first refusal of an unknown account, not at start-up: a guest never pays for it.
    mutable std::once_flag dummyMade_;
    mutable std::string dummy_;
};

}  // namespace services
