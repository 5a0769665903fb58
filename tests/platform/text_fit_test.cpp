// One-line fitting: a text too wide for its box shrinks first, then ends in "…"; it is never
// broken into lines, and a cut never splits a character.
#include "platform/text_fit.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Every character (code point) is half as wide as the font is high.
float halfEm(std::string_view s, float size) {
    int chars = 0;
    for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
    return chars * size * 0.5f;
}

TEST(TextFit, ShrinksThenEllipsizes) {
    struct Case {
        const char* text;
        float width;
        const char* shown;
        float minSize, maxSize;  // the size it is drawn at lies in this range
    };
    const Case cases[] = {
        {"Guest93083", 200, "Guest93083", 40, 40},             // fits as it is
        {"Guest93083", 170, "Guest93083", 28, 34},             // shrinks, whole
        {"Guest930831234", 170, "Guest930831\u2026", 28, 28},  // at the smallest size, cut with an ellipsis
        {"Ann Bea", 75, "Ann\u2026", 28, 28},                  // the space before the cut goes
        {"Zo\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb\u00eb", 56, "Zo\u00eb\u2026", 28, 28},  // whole characters only
    };
    for (const Case& c : cases) {
        const FittedText f = fitOneLine(c.text, 40, 28, c.width, halfEm);
        EXPECT_EQ(f.text, c.shown) << c.text << " in " << c.width;
        EXPECT_GE(f.fontSize, c.minSize) << c.text;
        EXPECT_LE(f.fontSize, c.maxSize) << c.text;
        EXPECT_LE(halfEm(f.text, f.fontSize), c.width) << c.text << " must fit";
    }
}

TEST(TextFit, NothingFitsLeavesTheEllipsisAlone) {
    EXPECT_EQ(fitOneLine("Guest", 40, 28, 5, halfEm).text, "\u2026");
    EXPECT_EQ(fitOneLine("", 40, 28, 100, halfEm).text, "");
}

}  // namespace
}  // namespace platform
