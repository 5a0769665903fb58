// The time and cancel check shared by the picture decoders: polled from their callbacks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "services/download/picture_decoder.h"

namespace services {

class DecodeBudget {
public:
    explicit DecodeBudget(const PictureDecodeLimits& limits)
        : cancel_(limits.cancel),
          seconds_(limits.maxSeconds),
          until_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(limits.maxSeconds))) {}

    // Null while the decode may go on, else why it must stop (a static text).
    const char* exceeded() {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) return "the decode was cancelled";
        // The clock is read every few calls only: the callbacks come thousands of times a picture.
        if ((++calls_ & 15u) != 0) return nullptr;
        if (std::chrono::steady_clock::now() > until_) return "the picture takes too long to decode";
        return nullptr;
    }
    double seconds() const { return seconds_; }

private:
    const std::atomic<bool>* cancel_;
    double seconds_;
    std::chrono::steady_clock::time_point until_;
    unsigned calls_ = 0;
};

// "W×H pixels is larger than …" when a side or the pixel count passes the limits, else "".
inline std::string pictureSizeProblem(unsigned long width, unsigned long height, const PictureDecodeLimits& limits) {
    const auto side = static_cast<unsigned long>(limits.maxSide);
    if (width == 0 || height == 0)
        return "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    if (width > side || height > side)
        return "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is larger than " +
               std::to_string(limits.maxSide) + " on a side";
    if (static_cast<unsigned long long>(width) * height > limits.maxPixels)
        return "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels has more than " +
               std::to_string(limits.maxPixels) + " pixels";
    return {};
}

}  // namespace services
