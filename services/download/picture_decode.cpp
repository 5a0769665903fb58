// Decoding a downloaded picture with stb_image (PNG and JPEG only), for every picture download.
#include <cstdint>

#include "services/download/curl_picture_download.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace services {

std::optional<platform::Picture> decodePicture(const std::vector<unsigned char>& bytes, const std::string& name,
                                               int maxSide, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "empty answer";
        return std::nullopt;
    }
    const auto* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        error = "not a PNG or JPEG picture";
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
                std::to_string(maxSide) + " on a side";
        return std::nullopt;
    }
    unsigned char* px = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!px) {
        error = std::string("damaged picture: ") + stbi_failure_reason();
        return std::nullopt;
    }
    platform::Picture p;
    p.name = name;
    p.width = w;
    p.height = h;
    p.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(px);
    return p;
}

}  // namespace services
