// Strict decimal number texts for records, event fields and room properties.
#include "online/lobby/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/number_text.h"
#include "platform/std_compat.h"

namespace lobby {

std::optional<int32_t> parseInt32(std::string_view text) {
    // The limits passed are those of int32_t, so the cast below cannot lose anything.
    const auto v =
        platform::readWholeNumber(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<double> parseDecimalReal(std::string_view text) {
    // The lower limit is the negated maximum because min() of a double is its smallest positive
    // normal value.
    return platform::readRealNumber(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

std::string formatInt(long long value) { return std::to_string(value); }

std::string formatDecimalReal(float value) {
    char buf[64];
    const auto [end, ec] = platform::toChars(buf, buf + sizeof buf, value, platform::CharsFormat::fixed);
    if (ec != std::errc()) return "0";
    // The characters are not null-terminated, so the string is built from the returned end.
    return std::string(buf, end);
}

}  // namespace lobby
