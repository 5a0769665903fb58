// JPEG pictures from outside, with libjpeg-turbo: a fresh decoder for every picture (nothing of one
// picture's tables is left for the next), the sides checked from the header before decompression
// starts, its large buffers capped, and a progress monitor that stops a picture with too many scans
// or one that runs past its time budget.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "services/download/decode_budget.h"
#include "services/download/picture_decoder.h"

namespace services {
namespace {

struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX + 64] = {};
};

struct JpegProgress {
    jpeg_progress_mgr pub;
    DecodeBudget* budget = nullptr;
    int maxScans = 0;
};

[[noreturn]] void stopWith(j_common_ptr cinfo, const char* why) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(e->message, sizeof e->message, "%s", why);
    std::longjmp(e->jump, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    stopWith(cinfo, text);
}

// Warnings (damaged data that the decoder works around) are not worth a log line each.
void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr cinfo) {
    auto* p = reinterpret_cast<JpegProgress*>(cinfo->progress);
    if (cinfo->is_decompressor) {
        const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > p->maxScans) stopWith(cinfo, "the picture has too many scans");
    }
    if (const char* why = p->budget->exceeded()) stopWith(cinfo, why);
}

// Everything between setjmp and the end lives in the caller or in libjpeg: a longjmp skips no destructor.
bool readJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, JpegProgress& progress, const unsigned char* data,
              std::size_t size, const PictureDecodeLimits& limits, platform::Picture& out, std::string& sizeProblem) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&cinfo);  // clears everything but the error handler
    cinfo.progress = &progress.pub;
    cinfo.mem->max_memory_to_use = static_cast<long>(limits.maxMemoryBytes);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        stopWith(reinterpret_cast<j_common_ptr>(&cinfo), "no picture");
    sizeProblem = pictureSizeProblem(cinfo.image_width, cinfo.image_height, limits);
    if (!sizeProblem.empty()) return false;
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height)
        stopWith(reinterpret_cast<j_common_ptr>(&cinfo), "unexpected output layout");
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 4;
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgba.assign(stride * cinfo.output_height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + stride * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) stopWith(reinterpret_cast<j_common_ptr>(&cinfo), "no progress");
    }
    // The rest of the file (up to its end marker) is not read: the pixels are all there.
    return true;
}

}  // namespace

std::optional<platform::Picture> decodeJpeg(const unsigned char* data, std::size_t size,
                                            const PictureDecodeLimits& limits, std::string& error) {
    DecodeBudget budget(limits);
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    errors.pub.emit_message = onMessage;
    JpegProgress progress;
    progress.pub.progress_monitor = onProgress;
    progress.budget = &budget;
    progress.maxScans = limits.maxScans;
    platform::Picture out;
    std::string sizeProblem;
    const bool ok = readJpeg(cinfo, errors, progress, data, size, limits, out, sizeProblem);
    jpeg_destroy_decompress(&cinfo);
    if (ok) return out;
    if (!sizeProblem.empty())
        error = sizeProblem;
    else
        error = std::string("damaged JPEG picture: ") + errors.message;
    return std::nullopt;
}

}  // namespace services
