// Numbers inside texts: decimal 32-bit integers and reals, read strictly from untrusted input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lobby {

// The whole text as a decimal 32-bit integer (platform::readWholeNumber): an optional "-" then digits,
// nothing else (no spaces, no "+", no grouping, no "-0"). Overflow, an empty text or any other
// character gives none.
std::optional<int32_t> parseInt32(std::string_view text);

// The whole text as a finite decimal real with "." as the decimal point (an optional "-", digits,
// an optional fraction; no exponent, no "inf"/"nan", no "-0"). Anything else gives none.
std::optional<double> parseDecimalReal(std::string_view text);

// Decimal text of an integer ("-12").
std::string formatInt(long long value);
// Shortest decimal text with "." that reads back to the same float, never with an exponent ("2.25").
std::string formatDecimalReal(float value);

}  // namespace lobby
