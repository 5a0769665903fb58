// The strict number readers every reader of numbers in text uses.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

namespace {

// Each row pairs a text with the value it must give. Leading zeros are allowed ("007" is 7), but a
// plus sign, blanks, a minus in front of zero, an exponent and a decimal point are refused.
TEST(NumberText, WholeNumbersArePlainDecimalInTheirRange) {
    struct Case {
        const char* text;
        // nullopt marks a refused text, so a refusal can't be mistaken for a 0 that was really
        // read.
        std::optional<long long> value;
    };
    for (const auto& c : {
             Case{"0", 0},
             Case{"42", 42},
             Case{"-7", -7},
             Case{"007", 7},
             Case{"9223372036854775807", LLONG_MAX},
             Case{"-9223372036854775808", LLONG_MIN},
             Case{"9223372036854775808", std::nullopt},
             Case{"99999999999999999999", std::nullopt},
             Case{"", std::nullopt},
             Case{"-", std::nullopt},
             Case{"+5", std::nullopt},
             Case{"+0", std::nullopt},
             Case{"+-5", std::nullopt},
             Case{"-0", std::nullopt},
             Case{"-00", std::nullopt},
             Case{" 5", std::nullopt},
             Case{"5 ", std::nullopt},
             Case{"0x10", std::nullopt},
             Case{"1e3", std::nullopt},
             Case{"1.0", std::nullopt},
             Case{"--1", std::nullopt},
             Case{"1-", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        // The limits are the type's own ends, so a row is refused only for its form or because the
        // digits overflow: 9223372036854775807 passes and one more does not.
        EXPECT_EQ(platform::readWholeNumber(c.text, LLONG_MIN, LLONG_MAX), c.value);
    }
    // Both limits belong to the range: from 1 to 10, 10 is read while 11 and 0 are refused, though
    // all three are well formed.
    EXPECT_EQ(platform::readWholeNumber("10", 1, 10), 10);
    EXPECT_EQ(platform::readWholeNumber("11", 1, 10), std::nullopt);
    EXPECT_EQ(platform::readWholeNumber("0", 1, 10), std::nullopt);
    EXPECT_EQ(platform::wholeNumberError("+5", 1, 10), "\"+5\" is not a whole number from 1 to 10");
}

TEST(NumberText, RealsArePlainDecimalFiniteAndInTheirRange) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Finite and a little below the largest double (about 1.8e308), so the rows below fail on
    // their form and not on a narrow range.
    const double big = 1e308;
    for (const auto& c : {
             Case{"2", 2.0},
             Case{"2.25", 2.25},
             Case{"-1.5", -1.5},
             Case{".5", 0.5},
             Case{"5.", 5.0},
             Case{"0.0", 0.0},
             Case{"-0", std::nullopt},
             Case{"-0.0", std::nullopt},
             Case{"-.0", std::nullopt},
             Case{"+1", std::nullopt},
             Case{" 1", std::nullopt},
             Case{"1e-400", std::nullopt},
             Case{"1e5", std::nullopt},
             Case{"0x10", std::nullopt},
             Case{"inf", std::nullopt},
             Case{"nan", std::nullopt},
             Case{".", std::nullopt},
             Case{"1.2.3", std::nullopt},
             Case{"2,5", std::nullopt},
             Case{"", std::nullopt},
         }) {
        SCOPED_TRACE(c.text);
        const auto v = platform::readRealNumber(c.text, -big, big);
        // Exact comparison is fine here: 2.25, -1.5 and 0.5 have exact binary forms.
        EXPECT_EQ(v, c.value);
        if (v) {
            // -0.0 == 0.0 holds, so the comparison above would let a negative zero through; only
            // the sign bit tells them apart.
            EXPECT_FALSE(std::signbit(*v) && *v == 0);
        }
    }
    // More digits than a double holds apart from zero, and past its largest value.
    EXPECT_EQ(platform::readRealNumber("0." + std::string(400, '0') + "1", -big, big), std::nullopt);
    // This is 1e400 written out in digits, because an exponent would be refused for its form
    // before its size mattered.
    EXPECT_EQ(platform::readRealNumber("1" + std::string(400, '0'), -big, big), std::nullopt);
    // A well-formed number that is only out of range: 60.5 lies above 60.
    EXPECT_EQ(platform::readRealNumber("60.5", 1, 60), std::nullopt);
    EXPECT_EQ(platform::realNumberError("0x10", 1, 60), "\"0x10\" is not a number from 1 to 60");
}

}  // namespace
