// Checks of texts that travel to the outside services: printable characters only.
#pragma once

#include <string_view>

namespace platform {

// True when `text` holds no control character (below 0x20, or DEL). Names, keys and ids that the
// services store or show must be printable.
constexpr bool isPrintableText(std::string_view text) {
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}

}  // namespace platform
