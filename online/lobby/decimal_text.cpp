// Strict decimal number texts for records, event fields and room properties.
#include "online/lobby/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>

<<<<<<< HEAD
#include "platform/std_compat.h"
=======
#include "platform/number_text.h"
>>>>>>> main

namespace lobby {

std::optional<int32_t> parseInt32(std::string_view text) {
    const auto v =
        platform::readWholeNumber(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<double> parseDecimalReal(std::string_view text) {
<<<<<<< HEAD
    std::size_t i = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0, dots = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (isDigit(text[k])) {
            ++digits;
        } else if (text[k] == '.') {
            if (++dots > 1) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        platform::fromChars(text.data(), text.data() + text.size(), value, platform::CharsFormat::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
=======
    return platform::readRealNumber(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
>>>>>>> main
}

std::string formatInt(long long value) { return std::to_string(value); }

std::string formatDecimalReal(float value) {
    char buf[64];
    const auto [end, ec] = platform::toChars(buf, buf + sizeof buf, value, platform::CharsFormat::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

}  // namespace lobby
