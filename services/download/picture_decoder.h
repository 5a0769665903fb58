// Decoding pictures that came from outside (PNG with libpng, JPEG with libjpeg-turbo) under limits
// that hold before and during the decode: sides and pixel count are checked from the header before
// anything is allocated for the pixels, the decoder's own memory is capped, a JPEG may have only so
// many scans, and a decode that runs past its time budget (or is cancelled) stops.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace platform {
struct PictureDownloadResult;
}

namespace services {

struct PictureDecodeLimits {
    int maxSide = 2048;                         // pixels on either side
    std::size_t maxPixels = 2048u * 2048u;      // width × height
    std::size_t maxMemoryBytes = 96u << 20;     // the decoder's own working memory (PNG; JPEG's big buffers)
    int maxScans = 100;                         // a JPEG's scans (progressive pictures use about ten)
    double maxSeconds = 2.0;                    // CPU budget of one decode, on top of the transfer's own
    const std::atomic<bool>* cancel = nullptr;  // when set and true, the decode stops
};

// Decodes PNG or JPEG bytes into a picture named `name` (RGBA8, straight alpha); none, with `error`
// set, for anything else, a damaged file, or one that passes a limit.
std::optional<platform::Picture> decodePicture(const std::vector<unsigned char>& bytes, const std::string& name,
                                               const PictureDecodeLimits& limits, std::string& error);

// A download's answer from its bytes: the decoded picture, or decodePicture's error.
platform::PictureDownloadResult decodedDownload(const std::vector<unsigned char>& bytes, const std::string& address,
                                                const PictureDecodeLimits& limits);

// The two decoders behind decodePicture (the caller has checked the signature).
std::optional<platform::Picture> decodePng(const unsigned char* data, std::size_t size,
                                           const PictureDecodeLimits& limits, std::string& error);
std::optional<platform::Picture> decodeJpeg(const unsigned char* data, std::size_t size,
                                            const PictureDecodeLimits& limits, std::string& error);

}  // namespace services
