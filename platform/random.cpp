// Random numbers: the device's source, generators seeded from it, and scripted draws.
#include "platform/random.h"

#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace platform {

namespace {
// Draws numbers from 64-bit Mersenne Twister engines. A RandomSource seeds the Rng objects built
// from its device, taking one step of its own engine for each, so the order of construction
// affects their sequences. Integer draws first consult the source's queue of scripted values;
// float draws bypass it.
uint64_t seedFrom(uint64_t seed) {
    if (seed != 0) return seed;
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

// Uniform in [0, span) without modulo bias; the same on every standard library.
uint64_t below(std::mt19937_64& e, uint64_t span) {
    // The largest multiple of span that fits; draws from there up are repeated so remainders stay
    // equally likely. For span 10 the limit is UINT64_MAX - 5. Span must not be zero, which
    // drawInt ensures.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x;
    do x = e();
    while (x >= limit);
    return x % span;
}

int drawInt(std::mt19937_64& e, int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first because the difference can overflow int: -2000000000 to 2000000000 spans
    // 4000000000.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(below(e, span)));
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
// 16777216, just below 1.
float draw01(std::mt19937_64& e) { return static_cast<float>(e() >> 40) / static_cast<float>(1u << 24); }
}  // namespace

RandomSource::RandomSource(uint64_t seed) : engine_(seedFrom(seed)) {}

uint64_t RandomSource::nextSeed() { return engine_(); }

int RandomSource::range(int lo, int hi) {
    int v;
    if (takeScripted(lo, hi, v)) return v;
    return drawInt(engine_, lo, hi);
}

float RandomSource::range(float lo, float hi) { return lo + (hi - lo) * value(); }
float RandomSource::value() { return draw01(engine_); }

bool RandomSource::takeScripted(int lo, int hi, int& out) {
    if (scripted_.empty()) return false;
    const int v = scripted_.front();
    // Removed before the check, so a refused value is used up too.
    scripted_.pop_front();
    // An empty range can only give lo, so range(3, 3) accepts a scripted 3 and refuses 4.
    const int top = hi <= lo ? lo + 1 : hi;
    if (v < lo || v >= top) {
        if (device_)
            device_->log().error("Scripted random value " + std::to_string(v) + " is outside [" + std::to_string(lo) +
                                 ", " + std::to_string(hi) + "); drawn normally instead");
        return false;
    }
    out = v;
    return true;
}

Rng::Rng(Device& device) : source_(&device.random()), engine_(device.random().nextSeed()) {}

int Rng::range(int lo, int hi) {
    int v;
    // A default-constructed Rng has no source, so it skips the script and repeats the engine's
    // default sequence.
    if (source_ && source_->takeScripted(lo, hi, v)) return v;
    return drawInt(engine_, lo, hi);
}

float Rng::range(float lo, float hi) { return lo + (hi - lo) * value(); }
float Rng::value() { return draw01(engine_); }

}  // namespace platform
