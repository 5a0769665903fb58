// Field encoding inside a frame's payload: fixed-size big-endian integers and length-prefixed texts,
// read back with every length checked against what is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wire {

class Writer {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v);
    void f32(float v);
    void str(const std::string& s);  // u32 length, then the bytes
    void strings(const std::vector<std::string>& list);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Reads fields in order. Any read past the end, or a count that cannot fit in what is left, makes
// the reader fail; later reads then return zero values. Check ok() (or done()) at the end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t u8();
    bool boolean();  // only 0 and 1 are valid
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    float f32();
    // A text of at most `maxLength` bytes.
    std::string str(std::size_t maxLength);
    // At most `maxCount` texts of at most `maxLength` bytes each.
    std::vector<std::string> strings(std::size_t maxCount, std::size_t maxLength);
    // A count of items that each take at least `minItemSize` bytes: fails unless they could fit.
    uint32_t count(std::size_t maxCount, std::size_t minItemSize);

    void fail() { ok_ = false; }
    bool ok() const { return ok_; }
    // Every byte read and nothing failed: trailing bytes are a malformed frame too.
    bool done() const { return ok_ && pos_ == bytes_.size(); }
    std::size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }

private:
    bool take(std::size_t n);

    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace wire
