// Numbers inside texts: strict decimal reading of untrusted input, and the written forms.
#include "online/lobby/decimal_text.h"

#include <gtest/gtest.h>

namespace {

// Pins down which texts count as numbers and how reals are written. The readers return an empty
// optional for anything but a complete plain number, so a caller can tell a bad text from a real
// 0. Leading zeros pass, while a value one past either int32 limit is refused, not clamped.
TEST(DecimalText, Int32ReadsOnlyWholeDecimalTexts) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,000", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(lobby::parseInt32(c.text), c.value) << '"' << c.text << '"';
}

// The comma, the exponent, "inf" and "nan" are refused, though general number readers may accept
// them.
TEST(DecimalText, RealsUseADotAndNothingElse) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2", 2.0},
        {"2.25", 2.25},
        {"-1.5", -1.5},
        {"0.1", 0.1},
        {"2,25", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {" 2", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(lobby::parseDecimalReal(c.text), c.value) << '"' << c.text << '"';
}

TEST(DecimalText, WrittenRealsReadBackExactly) {
    for (float v : {2.0f, 2.5f, 2.1234567f, 0.2f, 1e-3f, 300.0f}) {
        const std::string text = lobby::formatDecimalReal(v);
        // An exponent or comma would be refused by parseDecimalReal(), so 1e-3f has to be written
        // out in plain digits.
        EXPECT_EQ(text.find_first_of("eE,"), std::string::npos) << text;
        const auto back = lobby::parseDecimalReal(text);
        ASSERT_TRUE(back) << text;
        // The reader gives a double; narrowed to float it must equal v exactly, which needs enough
        // digits for values such as 2.1234567f.
        EXPECT_EQ(static_cast<float>(*back), v) << text;
    }
}

}  // namespace
