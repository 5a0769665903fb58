// PNG pictures from outside, with libpng: limits on the sides and chunk sizes set before the header
// is read, the decoder's memory counted and capped, and the time budget polled while it reads.
// Only the rows the header promises are inflated: data past the last row is never touched.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "services/download/decode_budget.h"
#include "services/download/picture_decoder.h"

namespace services {
namespace {

struct PngRead {
    const unsigned char* data = nullptr;
    std::size_t size = 0, pos = 0;
    DecodeBudget* budget = nullptr;
    std::size_t used = 0, cap = 0;  // bytes libpng (and zlib through it) holds
    // Once the last row is under way, libpng would inflate whatever data follows it to the end
    // (a 1 MB file can hold 1 GiB of it): reading stops past an allowance, the picture is kept.
    bool lastRow = false, trailing = false;
    std::size_t afterLast = 0, allowance = 0;
    char message[200] = {};
};

// Each block carries its size in front, so that freeing gives back what it counted.
constexpr std::size_t kHeader = alignof(std::max_align_t);

png_voidp onMalloc(png_structp png, png_alloc_size_t size) {
    auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
    if (size > r->cap || r->used + size > r->cap) return nullptr;  // libpng reports "Out of memory"
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    r->used += size;
    return block + kHeader;
}

void onFree(png_structp png, png_voidp p) {
    if (!p) return;
    auto* r = static_cast<PngRead*>(png_get_mem_ptr(png));
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    png_alloc_size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    r->used -= size;
    std::free(block);
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (const char* why = r->budget->exceeded()) png_error(png, why);
    if (length > r->size - r->pos) png_error(png, "the picture is cut short");
    if (r->lastRow) {
        r->afterLast += length;
        if (r->afterLast > r->allowance) {
            r->trailing = true;
            png_error(png, "more image data than the picture holds");
        }
    }
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

void onRow(png_structp png, png_uint_32, int) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (const char* why = r->budget->exceeded()) png_error(png, why);
}

// Ancillary chunks the game has no use for, some of them compressed: never read.
constexpr png_byte kIgnored[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0tIME\0hIST\0pCAL\0sCAL\0sBIT\0oFFs\0pHYs";
constexpr int kIgnoredCount = 13;

// Everything between setjmp and the end lives in the caller or in libpng: a longjmp skips no destructor.
bool readPng(png_structp png, png_infop info, PngRead& r, const PictureDecodeLimits& limits, platform::Picture& out,
             std::string& sizeProblem) {
    if (setjmp(png_jmpbuf(png))) return r.trailing;
    png_set_read_fn(png, &r, onRead);
    png_set_read_status_fn(png, onRow);
    png_set_user_limits(png, static_cast<png_uint_32>(limits.maxSide), static_cast<png_uint_32>(limits.maxSide));
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, 1u << 20);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnored, kIgnoredCount);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    sizeProblem = pictureSizeProblem(w, h, limits);
    if (!sizeProblem.empty()) return false;
    // Every kind of PNG becomes 8-bit RGBA.
    png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected row layout");
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgba.assign(stride * h, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) {
            if (pass == passes - 1 && y == h - 1) {
                r.lastRow = true;
                r.allowance = stride + (64u << 10);
            }
            png_read_row(png, out.rgba.data() + stride * y, nullptr);
        }
    return true;
}

}  // namespace

std::optional<platform::Picture> decodePng(const unsigned char* data, std::size_t size,
                                           const PictureDecodeLimits& limits, std::string& error) {
    // The sides, from the header that must come first, before libpng is even started.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const auto be32 = [&](std::size_t at) {
            return (static_cast<unsigned long>(data[at]) << 24) | (static_cast<unsigned long>(data[at + 1]) << 16) |
                   (static_cast<unsigned long>(data[at + 2]) << 8) | data[at + 3];
        };
        if (std::string problem = pictureSizeProblem(be32(16), be32(20), limits); !problem.empty()) {
            error = problem;
            return std::nullopt;
        }
    }
    DecodeBudget budget(limits);
    PngRead r;
    r.data = data;
    r.size = size;
    r.budget = &budget;
    r.cap = limits.maxMemoryBytes;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r, onError, onWarning, &r, onMalloc, onFree);
    if (!png) {
        error = "the PNG decoder could not start";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    platform::Picture out;
    std::string sizeProblem;
    const bool ok = info && readPng(png, info, r, limits, out, sizeProblem);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (ok) return out;
    if (!sizeProblem.empty())
        error = sizeProblem;
    else
        error = std::string("damaged PNG picture: ") + (r.message[0] ? r.message : "no memory for its decoder");
    return std::nullopt;
}

}  // namespace services
