// The strict readers of numbers written as text (command lines, settings, scenario words, records):
// one for whole numbers and one for reals, each with its accepted range. Only plain decimal is
// accepted: an optional "-" and digits, for reals an optional "." fraction; no spaces, no "+", no
// "0x", no exponent, no "inf"/"nan", and no "-0".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole text as a whole number from `lo` to `hi`; none for anything else.
std::optional<long long> readWholeNumber(std::string_view text, long long lo, long long hi);
// The whole text as a real from `lo` to `hi`; none for anything else (also when it has more
// digits than a double keeps apart from zero: "0.000…1" past its smallest value).
std::optional<double> readRealNumber(std::string_view text, double lo, double hi);

// "\"TEXT\" is not a whole number from LO to HI" (and the same for reals: "... not a number from ...").
std::string wholeNumberError(std::string_view text, long long lo, long long hi);
std::string realNumberError(std::string_view text, double lo, double hi);

}  // namespace platform
