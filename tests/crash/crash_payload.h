// What the crash writers write for write number i, so that the test can tell a whole value from a
// torn or stale one. Shared by the writer programs and the tests that kill them.
#pragma once

#include <cstdint>
#include <string>

namespace crashtest {

inline constexpr const char* kAccountId = "C0FFEE0001";

// A value of 100 to 400 bytes that depends on every bit of `i` and on `part`.
inline std::string payload(uint64_t i, char part) {
    uint64_t x = i * 0x9E3779B97F4A7C15ull + static_cast<unsigned char>(part);
    std::string out = std::string(1, part) + std::to_string(i) + ":";
    const std::size_t length = 100 + static_cast<std::size_t>(x % 301);
    while (out.size() < length) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 29;
        out += static_cast<char>('a' + x % 26);
    }
    return out;
}

// The keys of write number i: every write sets two keys of its own (all or nothing) and the
// shared "last" key.
inline std::string keyA(uint64_t i) { return "a" + std::to_string(i); }
inline std::string keyB(uint64_t i) { return "b" + std::to_string(i); }

// The preference texts cycle through a few keys, so that the file keeps a steady size.
inline std::string prefsTextKey(uint64_t i) { return "t" + std::to_string(i % 20); }

}  // namespace crashtest
