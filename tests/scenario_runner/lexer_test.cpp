// Word splitting of scenario lines: quotes, escapes, comments and the faults they can have.
#include "app/scenario/lexer.h"

#include <gtest/gtest.h>

namespace {

using app::scenario::splitLine;
using app::scenario::Token;

// Gives single scenario lines to splitLine and checks the words it returns, or that it refuses the
// line with an error text. Each word carries a flag for quoting beside its text, because the text
// alone no longer shows whether quotes stood around it.
struct Case {
    const char* line;
    std::vector<std::string> words;
    std::vector<bool> quoted;
};

// Targets: quotes that leak into words, comments inside quotes, glued quoted parts, stray CR.
TEST(SplitLine, SplitsWordsQuotesAndComments) {
    // Quotes around one part mark the whole glued word as quoted, so "Safe House":P.f is one
    // quoted word. Outside quotes a # ends the line even inside a word: a#b leaves only a.
    const Case cases[] = {
        {"", {}, {}},
        {"   # only a comment", {}, {}},
        {"press LogPress", {"press", "LogPress"}, {false, false}},
        {"  wait\t0.5  # half a second\r", {"wait", "0.5"}, {false, false}},
        {"set A.name \"Player 1\"", {"set", "A.name", "Player 1"}, {false, false, true}},
        {"set A.name \"# not a comment\" # a comment", {"set", "A.name", "# not a comment"}, {false, false, true}},
        {"x \"\"", {"x", ""}, {false, true}},
        {"x \"say \\\"hi\\\" \\\\ now\"", {"x", "say \"hi\" \\ now"}, {false, true}},
        {"x \"a\\nb\"", {"x", "a\nb"}, {false, true}},
        {"inspect \"Safe House\":P.f", {"inspect", "Safe House:P.f"}, {false, true}},
        {"a#b", {"a"}, {false}},
    };
    for (const Case& c : cases) {
        std::vector<Token> out;
        std::string error;
        ASSERT_TRUE(splitLine(c.line, out, error)) << c.line << ": " << error;
        // Fatal, since the loop below indexes the expected lists by the number of words returned.
        ASSERT_EQ(out.size(), c.words.size()) << c.line;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].text, c.words[i]) << c.line;
            EXPECT_EQ(out[i].quoted, c.quoted[i]) << c.line << " word " << i;
        }
    }
}

TEST(SplitLine, RejectsUnclosedQuotesAndUnknownEscapes) {
    // In the second line the text stops right after a backslash with no closing quote. The third
    // holds a backslash and a t, an escape that is refused although \n is accepted.
    for (const char* line : {"set A.b \"open", "x \"ends in a backslash\\", "x \"\\t\""}) {
        std::vector<Token> out;
        std::string error;
        EXPECT_FALSE(splitLine(line, out, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

}  // namespace
