// One-line text fitting: shrink, then ellipsis.
#include "platform/text_fit.h"

#include <algorithm>

namespace platform {

namespace {

// Start of the UTF-8 character that ends before `end`.
std::size_t previousCharStart(std::string_view s, std::size_t end) {
    std::size_t i = end;
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

}  // namespace

FittedText fitOneLine(std::string_view text, float fontSize, float minFontSize, float width,
                      const TextMeasure& measure) {
    FittedText out{std::string(text), fontSize};
    if (text.empty() || width <= 0 || fontSize <= 0) return out;
    minFontSize = std::clamp(minFontSize, 1.0f, fontSize);
    float w = measure(text, fontSize);
    if (w <= width) return out;
    // Width grows about linearly with size: a few steps settle on the largest size that fits.
    float size = fontSize;
    for (int step = 0; step < 6 && w > width && size > minFontSize; ++step) {
        size = std::max(minFontSize, std::min(size - 0.5f, size * width / w));
        w = measure(text, size);
    }
    out.fontSize = size;
    if (w <= width) return out;
    static constexpr std::string_view kEllipsis = "\u2026";
    std::size_t end = text.size();
    while (end > 0) {
        end = previousCharStart(text, end);
        std::size_t keep = end;
        while (keep > 0 && text[keep - 1] == ' ') --keep;
        std::string candidate(text.substr(0, keep));
        candidate += kEllipsis;
        if (keep == 0 || measure(candidate, size) <= width) {
            out.text = std::move(candidate);
            return out;
        }
    }
    out.text = std::string(kEllipsis);
    return out;
}

}  // namespace platform
