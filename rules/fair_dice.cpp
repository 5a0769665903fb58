// Commit-reveal dice over libsodium's SHA-256 and HMAC-SHA256.
#include "rules/fair_dice.h"

#include <sodium.h>

#include <algorithm>

namespace rules {

namespace {

// Derives die values from a secret seed and checks a finished match against them. drawnThrow and
// botDieValues each build a text message, which unbiasedDie turns into a die through hmac, keyed
// with the seed's decoded bytes. Equal inputs give equal dice, so checkMatchDice can recompute
// them all once the seed is revealed. The message layouts and the seedsText format are therefore
// part of the protocol: changing one byte on one side makes honest throws fail the check.
std::string hmac(std::string_view key, std::string_view message) {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    crypto_auth_hmacsha256_final(&st, out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

// A die value from HMAC output without modulo bias: bytes of 252 and above (252 = 42 x 6) are
// skipped; should a whole digest be skipped, the next one is HMAC of the message and a round number.
int unbiasedDie(std::string_view key, const std::string& message) {
    std::string digest = hmac(key, message);
    for (int round = 1;; ++round) {
        // Each face owns 42 of the 252 accepted bytes: 251 gives 1 + 251 % 6 = 6. Taking all 256
        // would give faces 1 to 4 one byte more than 5 and 6.
        for (unsigned char b : digest)
            if (b < 252) return 1 + b % 6;
        digest = hmac(key, message + "\n" + std::to_string(round));
    }
}

// Upper-case and lower-case hex give the same key. Text that is not hex yields an empty string
// instead of an error, so the seed's form has to be checked beforehand, as checkMatchDice does
// with isSeedHex.
std::string keyOf(std::string_view secretSeedHex) { return fromHex(secretSeedHex).value_or(std::string()); }

}  // namespace

std::string toHex(std::string_view bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Reading the bytes as unsigned keeps c >> 4 within 0..15; a negative char would index before
    // the digits.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// An empty text is valid and decodes to an empty string, which differs from nullopt.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

// The limits are in bytes and the text has two digits per byte, so a 32-byte seed must be 64
// characters long.
bool isSeedHex(std::string_view hex, std::size_t minBytes, std::size_t maxBytes) {
    return hex.size() >= 2 * minBytes && hex.size() <= 2 * maxBytes && fromHex(hex).has_value();
}

std::string randomSeedHex(std::size_t bytes) {
    // sodium_init may be called repeatedly and returns a negative value only on failure; the
    // caller then gets an empty string, which it must not use as a seed.
    if (sodium_init() < 0) return {};
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    return toHex(raw);
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return toHex(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

std::string commitmentOf(std::string_view secretSeedHex) { return sha256Hex(keyOf(secretSeedHex)); }

std::string seedsText(const std::map<std::string, std::string>& seedsById) {
    std::string out;
    // The map iterates in id order, so every device writes the same text whatever order the seeds
    // arrived in: "a:01,b:02," with the last comma kept.
    for (const auto& [id, seed] : seedsById) out += id + ":" + seed + ",";
    return out;
}

int drawnThrow(std::string_view secretSeedHex, std::string_view room, std::string_view seeds, std::string_view playerId,
               int k) {
    // The leading word keeps human throws and bot values apart, though both use the same key.
    std::string message = "throw\n";
    message.append(room).append("\n").append(seeds).append("\n").append(playerId).append("\n");
    message += std::to_string(k);
    return unbiasedDie(keyOf(secretSeedHex), message);
}

std::vector<int> botDieValues(std::string_view secretSeedHex, std::string_view room, int count) {
    const std::string key = keyOf(secretSeedHex);
    std::vector<int> out;
    // A negative count is clamped because the cast would turn it into a huge size; the loop then
    // leaves the list empty.
    out.reserve(static_cast<std::size_t>(std::max(0, count)));
    // Value i depends on i but not on count, so a shorter list is the start of a longer one. This
    // lets checkMatchDice compare a list of whatever length it is given.
    for (int i = 0; i < count; ++i) {
        std::string message = "bot\n";
        message.append(room).append("\n") += std::to_string(i);
        out.push_back(unbiasedDie(key, message));
    }
    return out;
}

DiceCheck checkMatchDice(std::string_view revealed, std::string_view commitment, std::string_view room,
                         std::string_view seeds, const std::vector<SeenThrow>& throws,
                         const std::vector<int>& botValues) {
    DiceCheck check;
    // The seed is settled first, since the later checks mean nothing under a wrong one. The
    // comparison is by text, so the commitment must be lower-case hex as sha256Hex writes it.
    if (!isSeedHex(revealed, kSecretSeedBytes, kSecretSeedBytes) || commitmentOf(revealed) != commitment) {
        check.fault = "The revealed seed does not match the one promised at the start";
        return check;
    }
    if (!botValues.empty()) {
        const std::vector<int> expected = botDieValues(revealed, room, static_cast<int>(botValues.size()));
        if (expected != botValues) {
            check.fault = "The bots' throws are not the ones the seed gives";
            return check;
        }
    }
    for (std::size_t i = 0; i < throws.size(); ++i) {
        const SeenThrow& t = throws[i];
        if (drawnThrow(revealed, room, seeds, t.playerId, t.k) != t.value) {
            check.fault = "Throw " + std::to_string(t.k + 1) + " of " + t.playerId + " (" + std::to_string(t.value) +
                          ") does not match";
            // The index into throws, whereas the message counts the player's own throws from 1.
            // Seed and bot faults leave it at -1.
            check.faultyThrow = static_cast<int>(i);
            return check;
        }
    }
    check.verified = true;
    return check;
}

}  // namespace rules
