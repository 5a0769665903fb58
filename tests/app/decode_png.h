// Test helper: decodes PNG bytes or files to RGBA8 with stb_image (private to each test file).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace testpng {

// Turns PNG bytes into packed RGBA8 pixels for tests to inspect: decodeFile reads a whole file and
// hands its bytes to decode, which leaves rgba empty when stb_image rejects them, so at needs a
// successful decode and coordinates inside the picture.
struct Decoded {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

inline Decoded decode(const std::vector<unsigned char>& png) {
    Decoded d;
    int n = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds; n only receives
    // the file's own channel count.
    unsigned char* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &d.w, &d.h, &n, 4);
    if (px) {
        d.rgba.assign(px, px + static_cast<size_t>(d.w) * d.h * 4);
        stbi_image_free(px);
    }
    return d;
}

inline Decoded decodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return decode(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace testpng
