// Checks of texts that travel to the outside services: printable characters only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// True when `text` holds no control character (below 0x20, or DEL). Names, keys and ids that the
// services store or show must be printable.
constexpr bool isPrintableText(std::string_view text) {
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}

// True when `text` is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF) without
// a control character (C0, DEL or C1): fit to be shown to other players as a name or a chat line.
constexpr bool isShowableText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7f) return false;
            ++i;
            continue;
        }
        std::size_t n = 0;
        uint32_t cp = 0;
        if (b >= 0xc2 && b <= 0xdf)
            n = 1, cp = b & 0x1f;
        else if (b >= 0xe0 && b <= 0xef)
            n = 2, cp = b & 0x0f;
        else if (b >= 0xf0 && b <= 0xf4)
            n = 3, cp = b & 0x07;
        else
            return false;
        if (i + n >= text.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3f);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) ||
            (cp >= 0x80 && cp <= 0x9f))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace platform
