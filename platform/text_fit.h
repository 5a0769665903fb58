// One-line text fitting shared by every renderer: a text too wide for its rectangle shrinks, then
// ends in an ellipsis; it never wraps, so a name is never broken inside a word.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct FittedText {
    std::string text;
    float fontSize = 0;
};

// The width of `text` drawn at `fontSize`, in the same units as the width given to fitOneLine.
using TextMeasure = std::function<float(std::string_view text, float fontSize)>;

// `text` at the largest size from `fontSize` down to `minFontSize` at which it fits `width`; when it
// does not fit even at `minFontSize`, the longest head of it (whole characters, trailing spaces
// dropped) followed by "…" that fits at that size.
FittedText fitOneLine(std::string_view text, float fontSize, float minFontSize, float width,
                      const TextMeasure& measure);

}  // namespace platform
