// Arithmetic on the numbers of player records and rooms (coins, stakes, prizes, counts). They come
// from outside and are stored as 32-bit decimal texts, so a sum or product that would leave that
// range stops at its edge instead of wrapping (a balance past the edge would be stored unreadable).
#pragma once

#include <algorithm>
#include <cstdint>

namespace lobby {

constexpr int32_t clampToRecord(long long value) {
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}
constexpr int32_t recordSum(int32_t a, long long b) {
    // b is at most a 32-bit value or a sum of two: no 64-bit overflow here.
    return clampToRecord(static_cast<long long>(a) + b);
}
constexpr int32_t recordProduct(int32_t a, int32_t b) {
    return clampToRecord(static_cast<long long>(a) * static_cast<long long>(b));
}

}  // namespace lobby
