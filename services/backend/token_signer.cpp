// Ed25519-signed tokens: "LT1." base64url(payload) "." base64url(signature).
#include "services/backend/token_signer.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/number_text.h"
#include "platform/text.h"

namespace services {
namespace {

// Builds and checks compact signed tokens, and loads or creates the seed their key pair comes
// from. Issuing joins the claims and a random nonce with '|', signs those raw bytes, then encodes
// payload and signature separately. Verifying runs the same path backwards and reads the claims
// only once the signature matches. The signer holds the 64-byte secret key and a verifier made
// from the same seed, so one object can do both.
constexpr std::string_view prefix = "LT1.";
constexpr std::size_t maxTokenLength = 2048;

// The function-local static makes sodium_init run once, even when several threads arrive together.
// Entry points that may be the first to use libsodium call this; issue() relies on the constructor
// having done so.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
}

std::string toBase64(const unsigned char* data, std::size_t size) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length counts the terminating NUL: 12 bytes give 16 characters, so 17 are
    // reserved and the resize below drops the last.
    std::string out(sodium_base64_encoded_len(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text) {
    if (text.empty()) return std::nullopt;  // no part of a token is ever empty
    // Four characters decode to three bytes at most, so the text's own length is always room
    // enough.
    std::vector<unsigned char> out(text.size());
    std::size_t len = 0;
    // With no end pointer passed, libsodium fails on any character outside the alphabet instead of
    // stopping there, so a second '.' in a token is refused.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

// The field order here must match parsePayload. The nonce makes two tokens with equal claims
// differ; it is base64url, so it cannot contain the separator.
std::string payloadOf(const TokenClaims& c) {
    unsigned char nonce[12];
    randombytes_buf(nonce, sizeof nonce);
    std::ostringstream s;
    s << c.kind << '|' << c.subject << '|' << c.audience << '|' << c.issuedAtMs << '|' << c.expiresAtMs << '|'
      << toBase64(nonce, sizeof nonce);
    return s.str();
}

// Splits on every '|' and keeps empty fields, so "session|u1||1000|5000|abc" gives six fields with
// an empty audience. A stray '|' inside a field would make seven and the payload is refused. The
// nonce is counted but not returned.
std::optional<TokenClaims> parsePayload(std::string_view p) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = p.find('|', start);
        fields.emplace_back(p.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (fields.size() != 6) return std::nullopt;
    TokenClaims c;
    c.kind = fields[0];
    c.subject = fields[1];
    c.audience = fields[2];
    constexpr long long lo = std::numeric_limits<long long>::min(), hi = std::numeric_limits<long long>::max();
    const auto issued = platform::readWholeNumber(fields[3], lo, hi),
               expires = platform::readWholeNumber(fields[4], lo, hi);
    if (!issued || !expires) return std::nullopt;
    c.issuedAtMs = *issued;
    c.expiresAtMs = *expires;
    return c;
}

}  // namespace

bool isTokenFieldSafe(std::string_view text) {
    return text.find('|') == std::string_view::npos && platform::isPrintableText(text);
}

// Cheap checks on length and prefix come first, then decoding, then the signature, and only then
// the claims.
std::optional<TokenClaims> TokenVerifier::verify(std::string_view token, std::string_view kind, int64_t nowMs) const {
    ensureSodium();
    if (token.size() > maxTokenLength || token.substr(0, prefix.size()) != prefix) return std::nullopt;
    token.remove_prefix(prefix.size());
    const std::size_t dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto payload = fromBase64(token.substr(0, dot));
    const auto signature = fromBase64(token.substr(dot + 1));
    // The detached check reads exactly crypto_sign_BYTES from the signature, so its length must be
    // settled before the call.
    if (!payload || !signature || signature->size() != crypto_sign_BYTES) return std::nullopt;
    if (crypto_sign_verify_detached(signature->data(), payload->data(), payload->size(), key_.data()) != 0)
        return std::nullopt;
    auto claims = parsePayload(std::string_view(reinterpret_cast<const char*>(payload->data()), payload->size()));
    // The expiry moment itself is already too late: with expiresAtMs 5000 a token passes at 4999
    // and fails at 5000.
    if (!claims || claims->kind != kind || claims->subject.empty() || nowMs >= claims->expiresAtMs) return std::nullopt;
    return claims;
}

namespace {
// Returns the public half and writes the secret half through the reference, so one derivation
// serves both members of TokenSigner.
VerifyKey publicKeyOf(const SigningSeed& seed, std::array<unsigned char, 64>& secret) {
    ensureSodium();
    VerifyKey pk{};
    crypto_sign_seed_keypair(pk.data(), secret.data(), seed.data());
    return pk;
}
}  // namespace

// Depends on secretKey_ being declared before verifier_. Members are initialised in declaration
// order, so in the other order the key written here would be zeroed again by secretKey_'s own
// initialiser.
TokenSigner::TokenSigner(const SigningSeed& seed) : verifier_(publicKeyOf(seed, secretKey_)) {}

// sodium_memzero is used because a plain memset of a dying object may be optimised away.
TokenSigner::~TokenSigner() { sodium_memzero(secretKey_.data(), secretKey_.size()); }

std::string TokenSigner::issue(const TokenClaims& claims) const {
    const std::string payload = payloadOf(claims);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
                         secretKey_.data());
    return std::string(prefix) + toBase64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) +
           "." + toBase64(sig, sizeof sig);
}

SigningSeed randomSigningSeed() {
    ensureSodium();
    SigningSeed seed{};
    randombytes_buf(seed.data(), seed.size());
    return seed;
}

std::optional<SigningSeed> parseSigningSeed(std::string_view hex) {
    ensureSodium();
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
    SigningSeed seed{};
    std::size_t len = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, a non-hex character stops the decoding without an error.
    // The length check catches that: 62 digits followed by "zz" decode to 31 bytes and are
    // refused.
    if (hex.size() != 64 ||
        sodium_hex2bin(seed.data(), seed.size(), hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
        len != seed.size())
        return std::nullopt;
    return seed;
}

std::optional<SigningSeed> loadOrCreateSigningSeed(const std::string& path, std::string& error) {
    ensureSodium();
    std::ifstream in(path);
    if (in) {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto seed = parseSigningSeed(text)) return seed;
        error = "the signing key file " + path +
                " is damaged (expected 64 hex digits); restore it or remove it "
                "to start with a new key (every issued token then becomes invalid)";
        return std::nullopt;
    }
    const SigningSeed seed = randomSigningSeed();
    // 64 digits plus the NUL that sodium_bin2hex appends; only the digits go to the file.
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, seed.data(), seed.size());
    // The seed is written beside its final place and renamed once it is synced, so `path` does not
    // hold a half-written key.
    const std::string tmp = path + ".new";
    // A leftover from an interrupted run would make the O_EXCL open below fail.
    std::remove(tmp.c_str());
    // Owner-only from the first byte: the file is never readable by others, not even briefly.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = "cannot create the signing key file " + path;
        return std::nullopt;
    }
    // A short write counts as failure, as does a failed sync.
    const bool written = ::write(fd, hex, 64) == 64 && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot write the signing key file " + path;
        return std::nullopt;
    }
    sodium_memzero(hex, sizeof hex);
    return seed;
}

}  // namespace services
