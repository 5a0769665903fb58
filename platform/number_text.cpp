// The strict number readers.
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/std_compat.h"

namespace platform {
namespace {

// Turns decimal text into a range-checked integer or real, and builds the matching error messages.
// Each reader first checks the spelling with plainDecimal and negativeZero and only then lets a
// library parser produce the value, so forms such as an exponent never reach it. Failure is an
// empty optional; the message comes from a separate call.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional "-", digits, and (when `fraction`) an optional "." with digits on at least one side.
bool plainDecimal(std::string_view text, bool fraction) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0, dots = 0;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (fraction && text[i] == '.' && dots == 0)
            ++dots;
        else
            return false;
    }
    // Needing one digit refuses "", "-" and "."; with `fraction` set, "5." and ".5" both pass.
    return digits > 0;
}

// "-0", "-0.0", "-.0": a sign on nothing.
bool negativeZero(std::string_view text) {
    if (!text.starts_with('-')) return false;
    for (const char c : text.substr(1))
        if (c != '0' && c != '.') return false;
    // A lone "-" also gets here, but both readers have already refused it in plainDecimal.
    return true;
}

std::string realText(double v) {
    char buf[64];
    const auto r = toChars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

std::optional<long long> readWholeNumber(std::string_view text, long long lo, long long hi) {
    if (!plainDecimal(text, false) || negativeZero(text)) return std::nullopt;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Digits too long for a long long set ec; a value that fits is still held to the range, so
    // "11" with bounds 1 to 10 gives none.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<double> readRealNumber(std::string_view text, double lo, double hi) {
    if (!plainDecimal(text, true) || negativeZero(text)) return std::nullopt;
    double v = 0;
    const auto [end, ec] = fromChars(text.data(), text.data() + text.size(), v, CharsFormat::fixed);
    // from_chars refuses what underflows or overflows (result_out_of_range).
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || !(v >= lo && v <= hi))
        return std::nullopt;
    return v;
}

std::string wholeNumberError(std::string_view text, long long lo, long long hi) {
    return "\"" + std::string(text) + "\" is not a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi);
}

std::string realNumberError(std::string_view text, double lo, double hi) {
    // Bounds spanning every finite double are no real limit, so the message describes the accepted
    // form instead.
    if (lo <= -std::numeric_limits<double>::max() && hi >= std::numeric_limits<double>::max())
        return "\"" + std::string(text) + "\" is not a number (decimal digits with an optional \"-\" and \".\")";
    return "\"" + std::string(text) + "\" is not a number from " + realText(lo) + " to " + realText(hi);
}

}  // namespace platform
