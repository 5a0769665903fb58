// `ludo-contact-sheet OUT.png IN.png...`: one picture of many screenshots, each tile captioned
// with its file name, so that the gallery can be looked at in one go. `--crop X Y W H IN.png
// OUT.png` cuts a region out of one screenshot, for a closer look.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/headless/text_raster.h"
#include "platform/device_services.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Builds one PNG out of screenshots, or cuts a rectangle out of one. main sizes the sheet from the
// number of inputs, fills it, then loads, shrinks and captions one image at a time, so only one
// decoded screenshot is held besides the sheet. The drawing functions write into the shared Sheet
// at pixel positions that main computes. crop is a separate path that shares only the loading and
// encoding libraries.
constexpr int kTileW = 270, kTileH = 480;  // a quarter of the canvas
constexpr int kCaptionH = 44, kGap = 12, kColumns = 8;

// Pixels are stored row by row, four bytes each, so pixel (x, y) starts at (y * w + x) * 4. rgba
// must be resized to w * h * 4 before fill, which covers just the bytes present.
struct Sheet {
    int w, h;
    std::vector<unsigned char> rgba;
    void fill(unsigned char r, unsigned char g, unsigned char b) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = r;
            rgba[i + 1] = g;
            rgba[i + 2] = b;
            // Makes the sheet opaque here once; drawTile and drawCaption write only the three
            // colour bytes.
            rgba[i + 3] = 255;
        }
    }
};

// Box-filtered down-scale of one screenshot into its tile.
void drawTile(Sheet& sheet, int left, int top, const unsigned char* src, int sw, int sh) {
    for (int y = 0; y < kTileH; ++y) {
        // Source rows y0 up to but not including y1 feed this tile row: with 1920 source rows, row
        // 1 averages rows 4 to 7. The max keeps at least one row when the source is smaller than
        // the tile, so n is never 0. Both axes scale separately, so other proportions are
        // stretched to fit.
        const int y0 = y * sh / kTileH, y1 = std::max(y0 + 1, (y + 1) * sh / kTileH);
        for (int x = 0; x < kTileW; ++x) {
            const int x0 = x * sw / kTileW, x1 = std::max(x0 + 1, (x + 1) * sw / kTileW);
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += src[(static_cast<size_t>(yy) * sw + xx) * 4 + c];
            unsigned char* dst = &sheet.rgba[(static_cast<size_t>(top + y) * sheet.w + left + x) * 4];
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<unsigned char>(sum[c] / n);
        }
    }
}

void drawCaption(Sheet& sheet, int left, int top, const std::string& text) {
    // The caption is laid out in a box as wide as the tile; originX and originY place the bitmap
    // relative to that box.
    const app::TextBitmap bm =
        app::TextRaster::shared().render(text, 20, true, kTileW, kCaptionH, app::TextAlignH::Center);
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x) {
            const int px = left + bm.originX + x, py = top + bm.originY + y;
            // Clips against the whole sheet, not the tile, to keep the write inside rgba.
            if (px < 0 || py < 0 || px >= sheet.w || py >= sheet.h) continue;
            const unsigned a = bm.fill[static_cast<size_t>(y) * bm.width + x];
            unsigned char* dst = &sheet.rgba[(static_cast<size_t>(py) * sheet.w + px) * 4];
            // Blends white over the background by coverage a: 0 leaves the byte as it is, 255
            // gives white, and 128 over 32 gives 143.
            for (int c = 0; c < 3; ++c) dst[c] = static_cast<unsigned char>((dst[c] * (255 - a) + 255 * a) / 255);
        }
}

}  // namespace

// Reads argv by fixed position, so main calls it only with exactly eight arguments.
int crop(char** argv) {
    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load(argv[6], &w, &h, &channels, 4);
    if (!px) {
        std::cerr << "ludo-contact-sheet: cannot read " << argv[6] << '\n';
        return 1;
    }
    // The corner is clamped into the image first, then the size to what remains: X 2000 in a
    // 1080-wide image becomes 1079, leaving a width of 1. Text that is no number reads as 0.
    const int x0 = std::clamp(std::atoi(argv[2]), 0, w - 1), y0 = std::clamp(std::atoi(argv[3]), 0, h - 1);
    const int cw = std::clamp(std::atoi(argv[4]), 1, w - x0), ch = std::clamp(std::atoi(argv[5]), 1, h - y0);
    std::vector<unsigned char> out(static_cast<size_t>(cw) * ch * 4);
    for (int y = 0; y < ch; ++y)
        std::copy_n(&px[(static_cast<size_t>(y0 + y) * w + x0) * 4], static_cast<size_t>(cw) * 4,
                    &out[static_cast<size_t>(y) * cw * 4]);
    stbi_image_free(px);
    const std::vector<unsigned char> png = platform::encodePng(out.data(), cw, ch);
    std::ofstream file(argv[7], std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return file ? 0 : 1;
}

int main(int argc, char** argv) {
    const bool cropping = argc > 1 && std::string(argv[1]) == "--crop";
    if (cropping && argc == 8) return crop(argv);
    if (cropping || argc < 3) {
        std::cerr << "usage: ludo-contact-sheet OUT.png IN.png...\n"
                     "       ludo-contact-sheet --crop X Y W H IN.png OUT.png\n";
        return 2;
    }
    const int count = argc - 2;
    const int columns = std::min(count, kColumns);
    // Rounds up, so 10 images in 8 columns take 2 rows. count is at least 1 here, which keeps the
    // divisor above 0.
    const int rows = (count + columns - 1) / columns;
    Sheet sheet{kGap + columns * (kTileW + kGap), kGap + rows * (kTileH + kCaptionH + kGap), {}};
    sheet.rgba.resize(static_cast<size_t>(sheet.w) * sheet.h * 4);
    sheet.fill(0x20, 0x20, 0x28);
    for (int i = 0; i < count; ++i) {
        const char* file = argv[2 + i];
        int w = 0, h = 0, channels = 0;
        unsigned char* px = stbi_load(file, &w, &h, &channels, 4);
        // One unreadable input ends the run before the output file is opened, so an existing sheet
        // stays untouched.
        if (!px) {
            std::cerr << "ludo-contact-sheet: cannot read " << file << '\n';
            return 1;
        }
        // Fills row by row: image 9 lands in column 1 of row 1, at left 294 and top 548.
        const int left = kGap + (i % columns) * (kTileW + kGap);
        const int top = kGap + (i / columns) * (kTileH + kCaptionH + kGap);
        drawTile(sheet, left, top, px, w, h);
        stbi_image_free(px);
        drawCaption(sheet, left, top + kTileH, std::filesystem::path(file).stem().string());
    }
    const std::vector<unsigned char> png = platform::encodePng(sheet.rgba.data(), sheet.w, sheet.h);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        std::cerr << "ludo-contact-sheet: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
