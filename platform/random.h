// Random numbers: the device's source and generators drawn from it, with scripted draws for tests.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace platform {

class Device;

class RandomSource {
public:
    // seed 0: seeded from the system's entropy (a real run); anything else repeats exactly.
    explicit RandomSource(uint64_t seed);

    // Values that the next integer draws of this device return, in order (from any generator).
    // A scripted value outside its draw's range is refused: the draw logs a line and draws normally.
    void scriptNext(int value) { scripted_.push_back(value); }
    std::size_t scriptedLeft() const { return scripted_.size(); }

    // Seed for a new generator.
    uint64_t nextSeed();

    // Device-level draws.
    int range(int lo, int hi);        // uniform in [lo, hi)
    float range(float lo, float hi);  // uniform in [lo, hi]
    float value();                    // uniform in [0, 1]

    // Generators use this to honour scripted values.
    bool takeScripted(int lo, int hi, int& out);

private:
    friend class Device;
    Device* device_ = nullptr;  // for the log line of a refused scripted value
    std::mt19937_64 engine_;
    std::deque<int> scripted_;
};

// A generator of its own (like a script's `randomNo`), seeded from its device's source.
class Rng {
public:
    Rng() = default;
    explicit Rng(Device& device);
    // Uniform in [lo, hi); hi <= lo gives lo.
    int range(int lo, int hi);
    float range(float lo, float hi);
    float value();

private:
    RandomSource* source_ = nullptr;
    std::mt19937_64 engine_;
};

}  // namespace platform
