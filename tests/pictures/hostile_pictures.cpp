// Building the hostile pictures.
#include "tests/pictures/hostile_pictures.h"

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace hostile {
namespace {

// Writes the low 32 bits of `v`, highest byte first, as PNG stores its lengths, sizes and
// checksums: 0x7fffffff becomes 7f ff ff ff.
void be32(Bytes& out, unsigned long v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>((v >> s) & 0xff));
}

// Each int keeps only its low eight bits, so callers can mix characters, markers and computed
// values in one list.
void append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(static_cast<unsigned char>(b));
}

// The result is 13 bytes (4 + 4 + 5). The offsets that later skip or damage a header chunk count
// on that size.
Bytes ihdr(unsigned w, unsigned h, int interlace = 0) {
    Bytes d;
    be32(d, w);
    be32(d, h);
    append(d, {8, 6, 0, 0, interlace});  // 8-bit RGBA
    return d;
}

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

Bytes deflate(const Bytes& raw) {
    // `size` goes in as the worst-case capacity and comes back as the number of bytes written, so
    // the buffer has to be trimmed afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("compress2");
    out.resize(size);
    return out;
}

// `total` zero bytes as one zlib stream, made piece by piece (run-length mode: fast, ~1000:1).
Bytes deflateZeros(std::size_t total) {
    // Zeroing the struct leaves the allocator hooks null, which makes zlib use its own defaults.
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK) throw std::runtime_error("deflateInit2");
    // One 1 MiB block is fed again and again, so the input never has to exist in full: 1 GiB takes
    // 1024 rounds.
    const Bytes zeros(1u << 20, 0);
    Bytes out;
    unsigned char buf[1 << 16];
    std::size_t left = total;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t n = std::min(left, zeros.size());
        left -= n;
        // The last piece must carry Z_FINISH, or the stream would lack its end and checksum. A
        // total of 0 finishes in the first round.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<unsigned char*>(zeros.data());
        z.avail_in = static_cast<uInt>(n);
        // A completely filled buffer may mean that more output is pending, so the same input is
        // continued until some room is left over.
        do {
            z.next_out = buf;
            z.avail_out = sizeof buf;
            // This reaches zlib's function through its z_stream argument; the helper above with
            // the same name takes only Bytes.
            deflate(&z, flush);
            out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

// Baseline (SOF0) or progressive (SOF2) 8 × 8 grey frame header.
void jpegFrame(Bytes& j, int marker) { append(j, {0xff, marker, 0x00, 0x0b, 8, 0, 8, 0, 8, 1, 1, 0x11, 0}); }

// Both segment lengths include their own two bytes: 0x43 is 2 + 1 + 64 for the quantisation table,
// 20 is 2 + 1 + 16 + 1 for each Huffman table.
void jpegTables(Bytes& j) {
    append(j, {0xff, 0xdb, 0x00, 0x43, 0x00});
    for (int i = 0; i < 64; ++i) j.push_back(1);
    // DC table 0 and AC table 0, each one symbol (0: no difference / end of block) of a 1-bit code.
    for (int tableClass : {0x00, 0x10}) {
        append(j, {0xff, 0xc4, 0x00, 20, tableClass, 1});
        for (int i = 1; i < 16; ++i) j.push_back(0);
        j.push_back(0);
    }
}

}  // namespace

// The length field counts the data alone, while the CRC covers type and data. Hence `typeAt`,
// which skips the four length bytes.
Bytes pngChunk(const char type[4], const Bytes& data) {
    Bytes out;
    be32(out, data.size());
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    be32(out, crc);
    return out;
}

// Nothing checks `idat` against the declared size, so a caller can pair any header with any data.
Bytes pngWithData(unsigned w, unsigned h, const Bytes& idat) {
    Bytes out = kSignature;
    const Bytes head = pngChunk("IHDR", ihdr(w, h));
    out.insert(out.end(), head.begin(), head.end());
    const Bytes data = pngChunk("IDAT", idat);
    out.insert(out.end(), data.begin(), data.end());
    const Bytes end = pngChunk("IEND", {});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// Colours are computed from a pixel's place in the full picture, not in its pass, so both layouts
// decode to the same image.
Bytes goodPng(unsigned w, unsigned h, bool interlaced) {
    Bytes raw;
    // Interlaced: the seven Adam7 passes one after another, each as its own rows of filter 0.
    const auto rows = [&](unsigned pw, unsigned ph, unsigned x0, unsigned y0, unsigned dx, unsigned dy) {
        for (unsigned y = 0; y < ph; ++y) {
            raw.push_back(0);
            for (unsigned x = 0; x < pw; ++x)
                append(raw, {static_cast<int>((x0 + x * dx) * 40 % 256), static_cast<int>((y0 + y * dy) * 40 % 256), 90,
                             255});
        }
    };
    if (!interlaced) {
        rows(w, h, 0, 0, 1, 1);
    } else {
        static const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
        static const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
        for (int p = 0; p < 7; ++p) {
            // Rounds up the pixels a pass holds in one row: for w = 4, the pass starting at 2 with
            // step 4 gets (4 - 2 + 3) / 4 = 1. The test before it keeps the unsigned subtraction
            // from wrapping when the pass starts beyond the edge.
            const unsigned pw =
                w > static_cast<unsigned>(start[p][0]) ? (w - start[p][0] + step[p][0] - 1) / step[p][0] : 0;
            const unsigned ph =
                h > static_cast<unsigned>(start[p][1]) ? (h - start[p][1] + step[p][1] - 1) / step[p][1] : 0;
            // An empty pass adds nothing at all, not even filter bytes.
            if (pw && ph) rows(pw, ph, start[p][0], start[p][1], step[p][0], step[p][1]);
        }
    }
    Bytes out = kSignature;
    const Bytes head = pngChunk("IHDR", ihdr(w, h, interlaced ? 1 : 0));
    out.insert(out.end(), head.begin(), head.end());
    const Bytes data = pngChunk("IDAT", deflate(raw));
    out.insert(out.end(), data.begin(), data.end());
    const Bytes end = pngChunk("IEND", {});
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

// Without tables, the frame and scan still refer to table 0, which the stream then never defines.
Bytes smallJpeg(bool withTables) {
    Bytes j = {0xff, 0xd8};
    if (withTables) jpegTables(j);
    jpegFrame(j, 0xc0);
    append(j, {0xff, 0xda, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});
    append(j, {0x3f});  // DC "no difference" (0), end of block (0), padded with ones
    append(j, {0xff, 0xd9});
    return j;
}

Bytes encodedJpeg(unsigned w, unsigned h, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before the compressor is created, since creation can
    // already report errors.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // then adjust them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    // `jpeg_write_scanlines` advances `next_scanline`, which serves as both loop counter and row
    // number.
    while (c.next_scanline < h) {
        for (unsigned x = 0; x < w; ++x) {
            row[x * 3] = static_cast<unsigned char>(x * 7);
            row[x * 3 + 1] = static_cast<unsigned char>(c.next_scanline * 5);
            row[x * 3 + 2] = 120;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // `mem` and `size` are final only after this call. The library allocated the buffer, but
    // freeing it is left to the caller, once the bytes are copied.
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

std::vector<Case> hostilePictures() {
    std::vector<Case> out;
    {
        // A Huffman table that declares 300 symbols (at most 256 exist).
        Bytes j = {0xff, 0xd8};
        append(j, {0xff, 0xdb, 0x00, 0x43, 0x00});
        for (int i = 0; i < 64; ++i) j.push_back(1);
        const int count = 300;
        const int length = 2 + 1 + 16 + count;
        append(j, {0xff, 0xc4, length >> 8, length & 0xff, 0x00});
        // A count is a single byte, so 300 is split into 255 codes of length 9 and 45 of length
        // 10. The segment length is 319, written as 1 and 63.
        for (int i = 0; i < 16; ++i) j.push_back(i == 8 ? 255 : i == 9 ? count - 255 : 0);
        for (int i = 0; i < count; ++i) j.push_back(static_cast<unsigned char>(i));
        jpegFrame(j, 0xc0);
        append(j, {0xff, 0xda, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0, 0x3f, 0xff, 0xd9});
        out.push_back({"huffman_300_symbols.jpg", j});
    }
    // A 1 × 1 RGBA picture needs just 5 bytes of inflated data: a filter byte and one pixel.
    out.push_back({"png_1x1_inflates_1gib.png", pngWithData(1, 1, deflateZeros(std::size_t{1} << 30))});
    {
        // 347 000 scans of the same DC band, one byte of data each: about 4 MiB.
        Bytes j = {0xff, 0xd8};
        jpegTables(j);
        jpegFrame(j, 0xc2);
        // Each scan takes 11 bytes, 3 817 000 in total. In 0x7f the leading 0 bit codes "no
        // difference" and the ones are padding.
        for (int s = 0; s < 347000; ++s) append(j, {0xff, 0xda, 0x00, 0x08, 1, 1, 0x00, 0, 0, 0, 0x7f});
        append(j, {0xff, 0xd9});
        out.push_back({"jpeg_347000_scans.jpg", j});
    }
    {
        // Signature, header, and a data chunk that claims 2 GiB - 1: 41 bytes in all.
        Bytes p = kSignature;
        const Bytes head = pngChunk("IHDR", ihdr(16, 16));
        p.insert(p.end(), head.begin(), head.end());
        // Written by hand because `pngChunk` would store the true length. No data or CRC follows.
        be32(p, 0x7fffffffUL);
        append(p, {'I', 'D', 'A', 'T'});
        out.push_back({"png_41_bytes_claims_2gib.png", p});
    }
    {
        Bytes p = kSignature;
        const Bytes head = pngChunk("IHDR", ihdr(65535, 65535));
        p.insert(p.end(), head.begin(), head.end());
        // 64 bytes of pixel data stand against the roughly 17 GB that the header calls for.
        const Bytes data = pngChunk("IDAT", deflate(Bytes(64, 0)));
        p.insert(p.end(), data.begin(), data.end());
        out.push_back({"png_65535_square.png", p});
    }
    {
        Bytes j = {0xff, 0xd8};
        jpegTables(j);
        // `jpegFrame` is fixed at 8 × 8, so this header is spelled out: 0xffdc is 65500 for both
        // height and width.
        append(j, {0xff, 0xc0, 0x00, 0x0b, 8, 0xff, 0xdc, 0xff, 0xdc, 1, 1, 0x11, 0});
        append(j, {0xff, 0xda, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0, 0x3f, 0xff, 0xd9});
        out.push_back({"jpeg_65500_square.jpg", j});
    }
    {
        // 2048 × 2048 is within each side, 4 M pixels; 2048 × 2049 passes the side limit.
        out.push_back({"png_2048x2049.png", pngWithData(2048, 2049, deflate(Bytes(64, 0)))});
    }
    {
        // A compressed text chunk that inflates to 256 MiB ahead of a sound picture.
        Bytes p = kSignature;
        const Bytes head = pngChunk("IHDR", ihdr(2, 2));
        p.insert(p.end(), head.begin(), head.end());
        // Keyword, its terminating zero, then compression method 0; the zlib stream must follow
        // directly.
        Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        const Bytes bomb = deflateZeros(std::size_t{256} << 20);
        text.insert(text.end(), bomb.begin(), bomb.end());
        const Bytes z = pngChunk("zTXt", text);
        p.insert(p.end(), z.begin(), z.end());
        const Bytes good = goodPng(2, 2);
        // Skips the 8-byte signature and the 25-byte header chunk (4 + 4 + 13 + 4), which `p`
        // already has. Both pictures must stay 2 × 2 for the data to match.
        p.insert(p.end(), good.begin() + 8 + 25, good.end());  // its data and end chunks
        out.push_back({"png_ztxt_bomb.png", p});
    }
    {
        Bytes p = goodPng(4, 4);
        // Signature 8, length and type 8, data 13: the CRC starts at offset 29, and this flips its
        // third byte.
        p[8 + 8 + 13 + 2] ^= 0xff;  // a byte of the header's CRC
        out.push_back({"png_bad_header_crc.png", p});
    }
    {
        Bytes j = encodedJpeg(64, 64, true);
        // Dropping the last two thirds also removes the end-of-image marker.
        j.resize(j.size() / 3);
        out.push_back({"jpeg_cut_short.jpg", j});
    }
    return out;
}

}  // namespace hostile
