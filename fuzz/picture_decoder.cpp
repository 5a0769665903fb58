// Fuzz target: pictures as the game decodes them when they come from outside (an avatar behind a
// player's address). Any bytes: the decode ends (no crash, no read past the input, within its time
// budget), gives a picture within the limits whose pixels fill exactly width × height × 4 bytes, or
// none with a reason; and decoding the same bytes again gives the same result (nothing of one
// picture is left for the next).
#include "services/download/picture_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    services::PictureDecodeLimits limits;
    limits.maxSide = 1024;  // smaller than the game's, so that one input stays quick
    limits.maxPixels = 512u * 1024u;
    limits.maxMemoryBytes = 32u << 20;
    limits.maxSeconds = 1.0;
    std::string error;
    const auto picture = services::decodePicture(bytes, "p", limits, error);
    if (!picture) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(picture->width > 0 && picture->height > 0);
    FUZZ_CHECK(picture->width <= limits.maxSide && picture->height <= limits.maxSide);
    FUZZ_CHECK(static_cast<std::size_t>(picture->width) * picture->height <= limits.maxPixels);
    FUZZ_CHECK(picture->rgba.size() == static_cast<std::size_t>(picture->width) * picture->height * 4);
    std::string again;
    const auto second = services::decodePicture(bytes, "p", limits, again);
    // A second decode may only differ by running out of its time budget on a slow machine.
    if (second)
        FUZZ_CHECK(second->rgba == picture->rgba);
    else
        FUZZ_CHECK(again.find("too long") != std::string::npos);
    return 0;
}
