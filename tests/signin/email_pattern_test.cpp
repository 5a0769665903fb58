// The register dialog's address pattern: its accepted and refused forms, and long input.
#include "online/lobby/email_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EmailPattern, AcceptsAndRefusesTheForms) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"ann@example.com", true},
        {"a@b.co", true},
        {"first.last+tag@mail.example.org", true},
        {"o'neil!#$%&*/=?^`{}|~-x@ex.com", true},
        {"aBc_D9@ex.com", true},
        {"\"quoted name\"@ex.com", true},
        {"\"a@b\"@ex.com", true},
        {"x@[127.0.0.1]", true},
        {"x@my_host-1.sUB.example.com", true},
        {"x@my_host.Sub.example.com", false},  // a label starts lower-case
        {"x@ex.c-m", true},
        {"x@ex.abcdefghijklmnopqrstuvwx", true},  // 24 characters
        {"", false},
        {"plain", false},
        {"@ex.com", false},
        {"x@", false},
        {"Ann@example.com", false},   // starts upper-case
        {"annA@example.com", false},  // ends upper-case
        {".ann@example.com", false},
        {"ann.@example.com", false},
        {"an..n@example.com", false},
        {"a n@example.com", false},
        {"\"\"@ex.com", false},                     // empty quotes
        {"\"ab\\\"@ex.com", false},                 // closing quote after a backslash
        {"x@example.Com", false},                   // final label upper-case
        {"x@example.c", false},                     // final label too short
        {"x@ex.abcdefghijklmnopqrstuvwxy", false},  // 25 characters
        {"x@ex.-com", false},
        {"x@ex.com-", false},
        {"x@com", false},  // no label before the final one
        {"x@.com", false},
        {"x@-ex.com", false},
        {"x@ex..com", false},
        {"x@[127.0.0.1", false},
        {"x@[1.2.3]", false},
        {"x@[1.2.3.4444]", false},
        {"x@ex.com\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(lobby::isEmailAddress(c.text), c.ok) << c.text;
}

// A backtracking matcher takes exponential time on these; this one answers each in one pass.
TEST(EmailPattern, TenThousandCharactersAreAnsweredAtOnce) {
    const std::string run(10000, 'a');
    EXPECT_FALSE(lobby::isEmailAddress(run));
    EXPECT_FALSE(lobby::isEmailAddress(run + "!"));
    EXPECT_FALSE(lobby::isEmailAddress("a@" + std::string(9990, 'a') + ".a"));
    std::string dots;
    for (int i = 0; i < 5000; ++i) dots += "a.";
    EXPECT_FALSE(lobby::isEmailAddress(dots + "@"));
    EXPECT_TRUE(lobby::isEmailAddress(dots + "a@ex.com"));
    EXPECT_FALSE(lobby::isEmailAddress("\"" + std::string(9990, 'a') + "\\\"@ex.com"));
    EXPECT_TRUE(lobby::isEmailAddress("x@" + dots + "com"));
}

}  // namespace
