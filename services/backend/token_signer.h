// Signed tokens of the backend: session tickets and room-service tokens, signed with the service's
// Ed25519 key so that the room and chat services can check them with the public half alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// What a token says. `kind` keeps a session ticket from being used as a room token and back.
struct TokenClaims {
    std::string kind;      // "session" or "rooms"
    std::string subject;   // the backend id
    std::string audience;  // the application id a room token was issued for; empty for sessions
    int64_t issuedAtMs = 0;
    int64_t expiresAtMs = 0;
};

using SigningSeed = std::array<unsigned char, 32>;
using VerifyKey = std::array<unsigned char, 32>;

// Checks tokens; needs only the public key.
class TokenVerifier {
public:
    explicit TokenVerifier(const VerifyKey& key) : key_(key) {}
    // The claims of a well-formed token with a valid signature that has not expired at `nowMs`
    // and is of `kind`; none for anything else (forged, altered, expired, truncated, other kind).
    std::optional<TokenClaims> verify(std::string_view token, std::string_view kind, int64_t nowMs) const;
    const VerifyKey& key() const { return key_; }

private:
    VerifyKey key_;
};

class TokenSigner {
public:
    // The key pair is derived from the 32-byte seed, which is the service's secret setting.
    explicit TokenSigner(const SigningSeed& seed);
    ~TokenSigner();
    TokenSigner(const TokenSigner&) = delete;
    TokenSigner& operator=(const TokenSigner&) = delete;

    // Fields must not contain '|' or control characters (ids and app ids are checked by callers).
    std::string issue(const TokenClaims& claims) const;
    const TokenVerifier& verifier() const { return verifier_; }

private:
    std::array<unsigned char, 64> secretKey_{};
    TokenVerifier verifier_;
};

// A fresh random seed.
SigningSeed randomSigningSeed();
// Reads the seed from `path` (64 hex digits), creating the file with owner-only permissions and a
// new random seed when it does not exist. Returns none, with `error` set, when the file exists but
// is unreadable or damaged: a service must not silently start with another key.
std::optional<SigningSeed> loadOrCreateSigningSeed(const std::string& path, std::string& error);
// Parses 64 hex digits.
std::optional<SigningSeed> parseSigningSeed(std::string_view hex);

// True when the text may go into a token field.
bool isTokenFieldSafe(std::string_view text);

}  // namespace services
