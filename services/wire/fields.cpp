// Field writer and bounds-checked reader.
#include "services/wire/fields.h"

#include <bit>
#include <cstring>

#include "platform/std_compat.h"

namespace wire {

// Shifting gives the same bytes on every host, highest first: 258 is written as 0, 0, 1, 2.
void Writer::u32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    bytes_.insert(bytes_.end(), b, b + 4);
}

void Writer::u64(uint64_t v) {
    u32(static_cast<uint32_t>(v >> 32));
    u32(static_cast<uint32_t>(v));
}

// The bit pattern is sent as an integer, so it gets the same byte order as u32.
void Writer::f32(float v) { u32(platform::bitCast<uint32_t>(v)); }

void Writer::str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void Writer::strings(const std::vector<std::string>& list) {
    u32(static_cast<uint32_t>(list.size()));
    for (const auto& s : list) str(s);
}

bool Reader::take(std::size_t n) {
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could overflow
    // for a huge n. One failure makes every later take fail.
    if (!ok_ || bytes_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t Reader::u8() {
    if (!take(1)) return 0;
    return bytes_[pos_++];
}

bool Reader::boolean() {
    const uint8_t v = u8();
    // A byte of 2 fails the reader and yields false.
    if (v > 1) ok_ = false;
    return v == 1;
}

uint32_t Reader::u32() {
    if (!take(4)) return 0;
    const uint32_t v = (uint32_t{bytes_[pos_]} << 24) | (uint32_t{bytes_[pos_ + 1]} << 16) |
                       (uint32_t{bytes_[pos_ + 2]} << 8) | uint32_t{bytes_[pos_ + 3]};
    pos_ += 4;
    return v;
}

uint64_t Reader::u64() {
    // Read in its own statement, since the operands of | have no fixed order of evaluation.
    const uint64_t hi = u32();
    return (hi << 32) | u32();
}

float Reader::f32() { return platform::bitCast<float>(u32()); }

std::string Reader::str(std::size_t maxLength) {
    const uint32_t n = u32();
    if (!ok_) return {};
    // The length is checked against both limits before the string is allocated.
    if (n > maxLength || !take(n)) {
        ok_ = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
}

uint32_t Reader::count(std::size_t maxCount, std::size_t minItemSize) {
    const uint32_t n = u32();
    if (!ok_) return 0;
    // Dividing avoids an overflowing product: with 20 bytes left and items of 8, 20 / 8 is 2, so a
    // count of 3 fails.
    if (n > maxCount || (minItemSize > 0 && n > remaining() / minItemSize)) {
        ok_ = false;
        return 0;
    }
    return n;
}

std::vector<std::string> Reader::strings(std::size_t maxCount, std::size_t maxLength) {
    // Even an empty text takes 4 bytes for its length, which also bounds the reserve below.
    const uint32_t n = count(maxCount, 4);
    std::vector<std::string> out;
    out.reserve(n);
    for (uint32_t i = 0; i < n && ok_; ++i) out.push_back(str(maxLength));
    // A failure part way gives an empty list rather than a shortened one.
    if (!ok_) out.clear();
    return out;
}

}  // namespace wire
