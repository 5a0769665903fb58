// The own floating-point texts (the browser build's) against the standard library's, value by value:
// the shortest form (no format given: fixed or scientific, whichever is shorter) and fixed.
#include "platform/std_compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

using platform::OwnCharsFormat;

// The buffer must hold the longest fixed text in the tests: 5e-324 takes 326 characters ("0.", 323
// zeros and a 5) and 1e300 takes 301.
std::string own(double v, OwnCharsFormat f, bool asFloat) {
    char buf[400];
    const auto r = platform::ownToChars(buf, buf + sizeof buf, v, f, asFloat);
    EXPECT_EQ(r.ec, std::errc());
    // The writer ends at r.ptr and promises no terminating zero, so the string is built from the
    // two ends.
    return std::string(buf, r.ptr);
}

// Mirrors own() argument for argument. The cast to float picks the float overload, which needs
// only enough digits to identify the float: 0.8 stays "0.8", where the same value printed as a
// double gives 0.800000011920929.
std::string library(double v, bool fixed, bool asFloat) {
    char buf[400];
    std::to_chars_result r;
    // Leaving the format out is not the same as passing std::chars_format::general, which follows
    // printf's %g rules. The call without a format is the one that OwnCharsFormat::general is held
    // against.
    if (fixed)
        r = asFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::fixed)
                    : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    else
        r = asFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                    : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(StdCompat, ShortestTextsMatchTheLibrary) {
    // The values lean on the hard spots: both zeros (the sign must survive), the smallest
    // subnormal 5e-324, 0.30000000000000004 with its 17 digits, and sizes near the point where
    // scientific becomes shorter than fixed.
    const double values[] = {0.0,  -0.0,  1.0,     0.8,     0.1,      -2.5,     100.0,  1e21,   123456789.0,
                             1e-5, 1e-7,  0.00123, 3.14159, 1.0 / 3,  2e22,     5e-324, 1e300,  0.30000000000000004,
                             1e16, 99999, 1234.5,  -0.001,  42.42e10, 7.389056, 1e100,  65536.0};
    for (double v : values)
        for (bool asFloat : {false, true}) {
            // Values a float can't hold are skipped in the float pass: 1e300 and 1e100 are too
            // large and 5e-324 would become 0. Zero itself is let through by the v != 0 test.
            if (asFloat && (std::fabs(v) > 3e38 || (v != 0 && std::fabs(v) < 1e-37))) continue;
            // Rounding to float happens once, here. Going back to double loses nothing, so both
            // writers start from the same float.
            const double shown = asFloat ? static_cast<float>(v) : v;
            EXPECT_EQ(own(shown, OwnCharsFormat::general, asFloat), library(shown, false, asFloat))
                << v << (asFloat ? " as float" : "");
            EXPECT_EQ(own(shown, OwnCharsFormat::fixed, asFloat), library(shown, true, asFloat))
                << v << (asFloat ? " as float" : "") << " fixed";
        }
    EXPECT_EQ(own(std::numeric_limits<double>::infinity(), OwnCharsFormat::general, false), "inf");
    EXPECT_EQ(own(-std::numeric_limits<double>::infinity(), OwnCharsFormat::general, false), "-inf");
}

TEST(StdCompat, ShortBufferIsRefused) {
    // "1234.5" needs six characters, so three can't hold it in any form that keeps its digits.
    char buf[3];
    const auto r = platform::ownToChars(buf, buf + sizeof buf, 1234.5, OwnCharsFormat::general, false);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    // A refused write points at the end of the buffer, as std::to_chars does, and says nothing
    // about what the buffer holds.
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(StdCompat, ReadingMatchesTheLibrary) {
    struct Case {
        const char* text;
        // The two libraries have separate format types, so each row names the same format twice;
        // the pair must match or the comparison means nothing.
        OwnCharsFormat own;
        std::chars_format lib;
    };
    const Case cases[] = {
        {"0.8", OwnCharsFormat::general, std::chars_format::general},
        {"-12.5e3", OwnCharsFormat::general, std::chars_format::general},
        {"12.5e3", OwnCharsFormat::fixed, std::chars_format::fixed},  // stops before the exponent
        {"1e", OwnCharsFormat::general, std::chars_format::general},  // a bare e is not an exponent
        {"7.", OwnCharsFormat::general, std::chars_format::general},
        {".5", OwnCharsFormat::general, std::chars_format::general},
        {"+1", OwnCharsFormat::general, std::chars_format::general},  // no plus sign
        {" 1", OwnCharsFormat::general, std::chars_format::general},  // no leading blank
        {"-", OwnCharsFormat::general, std::chars_format::general},
        {"0x10", OwnCharsFormat::general, std::chars_format::general},  // no hexadecimal
        {"inf", OwnCharsFormat::general, std::chars_format::general},
        {"1e999", OwnCharsFormat::general, std::chars_format::general},  // out of range
        {"12abc", OwnCharsFormat::general, std::chars_format::general},
    };
    for (const Case& c : cases) {
        const std::string t = c.text;
        // No text in the table reads as -7, so finding it afterwards shows that the reader never
        // wrote to the variable.
        double mine = -7, theirs = -7;
        const auto a = platform::ownFromChars(t.data(), t.data() + t.size(), mine, c.own);
        const auto b = std::from_chars(t.data(), t.data() + t.size(), theirs, c.lib);
        EXPECT_EQ(a.ec, b.ec) << t;
        // Where reading stopped matters as much as the value: "12abc" stops after 2 characters,
        // "1e" after 1, and a text with no number at its start stops at 0.
        EXPECT_EQ(a.ptr - t.data(), b.ptr - t.data()) << t;
        if (b.ec == std::errc()) {
            EXPECT_EQ(mine, theirs) << t;
        } else {
            // The value is compared with the starting -7 and not with the library's variable,
            // which pins the rule down even for "1e999", where digits were matched but the result
            // does not fit.
            EXPECT_EQ(mine, -7) << t << ": a failed read leaves the value alone";
        }
    }
}

}  // namespace
