// PNG encoding of RGBA8 pixels (screenshots and captured frames).
#include <cstring>
#include <vector>

#include "platform/device_services.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform {

namespace {
// Encodes RGBA8 pixels to a PNG in memory: stb_image_write passes its output to a callback that
// appends it to the vector being returned.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<unsigned char> encodePng(const unsigned char* rgba, int width, int height) {
    std::vector<unsigned char> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    // The 4 is the channel count and width * 4 the row stride in bytes, so rows must be packed
    // without padding: 10 pixels take 40 bytes. Clearing on failure keeps partial output from
    // passing for a PNG.
    if (!stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba, width * 4)) out.clear();
    return out;
}

}  // namespace platform
