// Text for the software renderer: stb_truetype glyphs of the DejaVu fonts, wrapped and cached.
#include "app/headless/text_raster.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace app {

// The lead byte gives the sequence length and its payload bits, then each continuation byte adds
// six more. For example C3 A9 starts with cp = 3, and (3 << 6) | 0x29 gives 0xE9.
std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t cp;
        if (c < 0x80)
            extra = 0, cp = c;
        else if ((c >> 5) == 6)
            extra = 1, cp = c & 0x1F;
        else if ((c >> 4) == 14)
            extra = 2, cp = c & 0x0F;
        else if ((c >> 3) == 30)
            extra = 3, cp = c & 0x07;
        else
            extra = -1, cp = 0;
        // The sign test must come first: i + extra is unsigned, so it has no meaning for an extra
        // of -1. The second half rejects a sequence cut off by the end of the text.
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is consumed on an error, so decoding picks up again at the next valid lead
        // byte. E2 82 41 gives U+FFFD, U+FFFD, 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

namespace {

// stbtt_fontinfo points into `data` rather than copying it, so the bytes must stay unchanged for
// as long as `info` is used.
struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
    int ascent = 0, descent = 0, lineGap = 0;

    explicit Font(const char* path) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (data.empty()) return;
        ok = stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
        if (ok) stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    }
    // Sizes are em sizes, not ascent-to-descent heights: with 2048 units per em, 32 px gives a
    // scale of 1/64.
    float scale(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }
};

// Coverage is row-major, w * h bytes. The offsets lead from the pen position on the baseline to
// the bitmap's top-left with y pointing down, so yoff is negative for ink above the baseline.
struct Glyph {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> cov;
};

}  // namespace

// The fonts are not modified after construction, so measuring needs no lock. `glyphs` grows on
// demand, so glyph() must be called with `mutex` held, as render() does.
struct TextRaster::Impl {
    Font regular{kRegularFontPath};
    Font bold{kBoldFontPath};
    std::mutex mutex;
    std::unordered_map<uint64_t, Glyph> glyphs;

    // Falls back to the regular face when the bold file did not load. Regular itself may have
    // failed, so callers check available() first.
    const Font& font(bool b) const { return b && bold.ok ? bold : regular; }

    const Glyph& glyph(bool b, float px, char32_t cp) {
        // Bit 63 is the weight, the bits from 32 up hold the size in quarter pixels, and the low
        // 32 bits hold the code point. Sizes 20 and 20.1 both round to 80 and share one bitmap,
        // drawn at whichever size was asked for first.
        const uint64_t key = (uint64_t(b) << 63) | (uint64_t(std::lround(px * 4)) << 32) | cp;
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        const Font& f = font(b);
        Glyph g;
        const float s = f.scale(px);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(cp), s, s, &x0, &y0, &x1, &y1);
        g.w = std::max(0, x1 - x0), g.h = std::max(0, y1 - y0), g.xoff = x0, g.yoff = y0;
        // A glyph without ink, such as a space, is cached with no coverage; the pen still moves by
        // its advance.
        if (g.w > 0 && g.h > 0) {
            g.cov.resize(static_cast<size_t>(g.w) * g.h);
            stbtt_MakeCodepointBitmap(&f.info, g.cov.data(), g.w, g.h, g.w, s, s, static_cast<int>(cp));
        }
        // References into an unordered_map survive rehashing, so the result stays valid while
        // later glyphs are added.
        return glyphs.emplace(key, std::move(g)).first->second;
    }

    // The unrounded step from cp to the next character, kerning included; next = 0 marks the end
    // of a line. Measuring and drawing both use it, so drawn text ends where lineWidth() says.
    float advance(bool b, float px, char32_t cp, char32_t next) const {
        const Font& f = font(b);
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &adv, &lsb);
        float a = static_cast<float>(adv);
        if (next)
            a += static_cast<float>(
                stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(cp), static_cast<int>(next)));
        return a * f.scale(px);
    }
};

TextRaster& TextRaster::shared() {
    static TextRaster raster;
    return raster;
}

TextRaster::TextRaster() : impl_(new Impl) {}
TextRaster::~TextRaster() { delete impl_; }

bool TextRaster::available() const { return impl_->regular.ok; }

float TextRaster::lineHeight(float px, bool bold) const {
    if (!available()) return px;
    const Font& f = impl_->font(bold);
    // descent is negative, so subtracting it adds the part below the baseline: 1900 - (-480) + 0
    // is 2380 font units.
    return static_cast<float>(f.ascent - f.descent + f.lineGap) * f.scale(px);
}

float TextRaster::lineWidth(const std::vector<char32_t>& chars, float px, bool bold) const {
    if (!available()) return 0;
    float w = 0;
    for (size_t i = 0; i < chars.size(); ++i)
        w += impl_->advance(bold, px, chars[i], i + 1 < chars.size() ? chars[i + 1] : 0);
    return w;
}

std::vector<TextLine> TextRaster::wrap(std::string_view utf8, float px, bool bold, float maxWidth) const {
    std::vector<TextLine> lines;
    const std::vector<char32_t> all = decodeUtf8(utf8);
    std::vector<char32_t> paragraph;
    auto flushParagraph = [&] {
        // Greedy: take words while they fit; a word wider than the line is split by characters.
        size_t i = 0;
        TextLine line;
        auto finish = [&] {
            while (!line.chars.empty() && line.chars.back() == U' ') line.chars.pop_back();
            line.width = lineWidth(line.chars, px, bold);
            lines.push_back(std::move(line));
            line = {};
        };
        // An empty paragraph still yields a line, so "a\n\nb" takes three lines and keeps its gap.
        if (paragraph.empty()) {
            finish();
            return;
        }
        while (i < paragraph.size()) {
            size_t end = i;
            while (end < paragraph.size() && paragraph[end] != U' ') ++end;
            // The word is empty when the paragraph starts with a space; the skip at the end of the
            // loop then moves past it. Leading spaces vanish and runs between words shrink to one.
            std::vector<char32_t> word(paragraph.begin() + i, paragraph.begin() + end);
            std::vector<char32_t> trial = line.chars;
            if (!trial.empty()) trial.push_back(U' ');
            trial.insert(trial.end(), word.begin(), word.end());
            // A maxWidth of zero or less turns wrapping off. The half pixel of tolerance lets a
            // 100.4 px line stay whole in a width of 100.
            if (maxWidth <= 0 || lineWidth(trial, px, bold) <= maxWidth + 0.5f) {
                line.chars = std::move(trial);
            } else if (!line.chars.empty() && lineWidth(word, px, bold) <= maxWidth + 0.5f) {
                finish();
                line.chars = std::move(word);
            } else {
                // A word too wide for any line starts on the current one, after a space. If not
                // even its first character fits, finish() trims that space again.
                if (!line.chars.empty()) line.chars.push_back(U' ');
                for (char32_t c : word) {
                    line.chars.push_back(c);
                    // Requiring more than one character keeps a glyph wider than maxWidth on a
                    // line of its own instead of emitting an empty line. With 10 px characters and
                    // a width of 50, "abcdefg" splits into "abcde" and "fg", and the next word may
                    // still join "fg".
                    if (line.chars.size() > 1 && lineWidth(line.chars, px, bold) > maxWidth + 0.5f) {
                        line.chars.pop_back();
                        finish();
                        line.chars.push_back(c);
                    }
                }
            }
            i = end;
            while (i < paragraph.size() && paragraph[i] == U' ') ++i;
        }
        finish();
    };
    for (char32_t c : all) {
        if (c == U'\n') {
            flushParagraph();
            paragraph.clear();
        } else if (c != U'\r') {
            paragraph.push_back(c == U'\t' ? U' ' : c);
        }
    }
    // The last paragraph has no newline to flush it; text ending in a newline therefore gets a
    // final empty line.
    flushParagraph();
    return lines;
}

TextBitmap TextRaster::render(std::string_view utf8, float px, bool bold, float boxW, float boxH, TextAlignH align,
                              float outlinePx) const {
    TextBitmap bm;
    if (!available() || px <= 0.5f || utf8.empty()) return bm;
    const std::vector<TextLine> lines = wrap(utf8, px, bold, boxW);
    const Font& f = impl_->font(bold);
    const float lh = lineHeight(px, bold);
    const float ascent = static_cast<float>(f.ascent) * f.scale(px);
    // Negative when the block is taller than the box: three 20 px lines in a height of 40 start at
    // -10 and overflow equally above and below.
    const float top = (boxH - lh * static_cast<float>(lines.size())) / 2;
    std::vector<float> xs;
    float minX = 0, maxX = boxW;
    for (const TextLine& l : lines) {
        const float x = align == TextAlignH::Left     ? 0
                        : align == TextAlignH::Center ? (boxW - l.width) / 2
                                                      : boxW - l.width;
        xs.push_back(x);
        // Lines can be wider than the box, for instance when wrapping is off. A centred 140 px
        // line in a 100 px box runs from -20 to 120, and the bitmap grows to hold it.
        minX = std::min(minX, x), maxX = std::max(maxX, x + l.width);
    }
    const int pad = static_cast<int>(std::ceil(outlinePx)) + 2;
    bm.originX = static_cast<int>(std::floor(minX)) - pad;
    bm.originY = static_cast<int>(std::floor(std::min(0.0f, top))) - pad;
    const int right = static_cast<int>(std::ceil(maxX)) + pad;
    const int bottom = static_cast<int>(std::ceil(std::max(boxH, top + lh * static_cast<float>(lines.size())))) + pad;
    bm.width = right - bm.originX, bm.height = bottom - bm.originY;
    // Widening before the multiplication keeps the product from overflowing int; blocks above 64
    // Mi pixels come back as an empty bitmap.
    if (bm.width <= 0 || bm.height <= 0 || static_cast<long long>(bm.width) * bm.height > 64LL * 1024 * 1024) return {};
    bm.fill.assign(static_cast<size_t>(bm.width) * bm.height, 0);

    // Held for the whole drawing loop, because glyph() may insert into the shared cache.
    std::lock_guard lock(impl_->mutex);
    for (size_t li = 0; li < lines.size(); ++li) {
        const TextLine& l = lines[li];
        float pen = xs[li];
        const int baseline = static_cast<int>(std::lround(top + lh * static_cast<float>(li) + ascent)) - bm.originY;
        for (size_t i = 0; i < l.chars.size(); ++i) {
            const Glyph& g = impl_->glyph(bold, px, l.chars[i]);
            // The pen stays fractional and is rounded for each glyph, so errors do not add up:
            // advances of 7.4 land at 0, 7 and 15.
            const int gx = static_cast<int>(std::lround(pen)) - bm.originX + g.xoff, gy = baseline + g.yoff;
            for (int y = 0; y < g.h; ++y) {
                const int by = gy + y;
                if (by < 0 || by >= bm.height) continue;
                for (int x = 0; x < g.w; ++x) {
                    const int bx = gx + x;
                    if (bx < 0 || bx >= bm.width) continue;
                    uint8_t& d = bm.fill[static_cast<size_t>(by) * bm.width + bx];
                    // Taking the maximum keeps overlapping glyph boxes from erasing each other's
                    // ink or wrapping past 255.
                    d = std::max(d, g.cov[static_cast<size_t>(y) * g.w + x]);
                }
            }
            pen += impl_->advance(bold, px, l.chars[i], i + 1 < l.chars.size() ? l.chars[i + 1] : 0);
        }
    }
    if (outlinePx > 0) {
        // Dilates the glyph coverage by a disc with a soft rim: each covered pixel stamps the disc.
        const int r = static_cast<int>(std::ceil(outlinePx));
        struct Tap {
            int dx, dy;
            float w;
        };
        std::vector<Tap> disc;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Full weight inside the radius, fading over the last pixel: for an outline of 2,
                // distance 1 gives 1, distance 2 gives 0.5 and the corner at 2.83 gives 0.
                const float w = std::clamp(outlinePx + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                if (w > 0) disc.push_back({dx, dy, w});
            }
        // The stamp includes its own centre, so this coverage lies under the letters as well as
        // around them, and the fill has to be drawn on top.
        bm.outline.assign(bm.fill.size(), 0);
        for (int y = 0; y < bm.height; ++y)
            for (int x = 0; x < bm.width; ++x) {
                const uint8_t c = bm.fill[static_cast<size_t>(y) * bm.width + x];
                if (!c) continue;
                for (const Tap& t : disc) {
                    const int ox = x + t.dx, oy = y + t.dy;
                    if (ox < 0 || oy < 0 || ox >= bm.width || oy >= bm.height) continue;
                    uint8_t& o = bm.outline[static_cast<size_t>(oy) * bm.width + ox];
                    o = std::max(o, static_cast<uint8_t>(t.w * c));
                }
            }
    }
    return bm;
}

}  // namespace app
