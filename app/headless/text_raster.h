// Text for the software renderer: the DejaVu fonts through stb_truetype, line wrapping and glyph
// coverage, with cached glyph bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Where the game's fonts live; the window's SDL2_ttf loads the same files.
inline constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Decodes UTF-8 into code points; a malformed byte reads as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);

// One laid-out line: code points and its width in pixels.
struct TextLine {
    std::vector<char32_t> chars;
    float width = 0;
};

// A coverage image (one byte a pixel) of a laid-out block of text.
struct TextBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> fill;     // coverage of the glyphs
    std::vector<uint8_t> outline;  // coverage of the outline band (empty when none asked)
    // Where the block's top-left sits relative to the top-left of the layout box.
    int originX = 0, originY = 0;
};

enum class TextAlignH { Left, Center, Right };

class TextRaster {
public:
    // The process-wide instance; fonts are loaded on first use.
    static TextRaster& shared();

    // False when the font files could not be read (text then draws nothing).
    bool available() const;

    float lineHeight(float pixelSize, bool bold) const;
    float lineWidth(const std::vector<char32_t>& chars, float pixelSize, bool bold) const;
    // Breaks at spaces (and inside words longer than the width) so lines fit `maxWidth`;
    // a newline always breaks.
    std::vector<TextLine> wrap(std::string_view utf8, float pixelSize, bool bold, float maxWidth) const;

    // Lays out text in a box of boxW x boxH pixels: wrapped to the width, each line aligned, the
    // block centred vertically (it may overflow the box). outlinePx > 0 adds an outline band.
    TextBitmap render(std::string_view utf8, float pixelSize, bool bold, float boxW, float boxH, TextAlignH align,
                      float outlinePx = 0) const;

    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;
    ~TextRaster();

private:
    TextRaster();
    struct Impl;
    Impl* impl_;
};

}  // namespace app
