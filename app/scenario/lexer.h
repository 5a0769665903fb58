// Splitting one line of a scenario file into words: quoted texts, escapes and comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::scenario {

struct Token {
    std::string text;     // quotes removed, escapes resolved
    bool quoted = false;  // some part of the word was in double quotes
};

// Words are separated by spaces or tabs. Double quotes group a text with spaces ("Player 1"); inside
// them \" is a quote, \\ a backslash and \n a line break. A '#' outside quotes starts a comment that
// runs to the end of the line. Quoted parts and plain parts next to each other make one word
// (Board:"Safe House".x).
// Returns false with `error` set on an unterminated quote or an unknown escape.
bool splitLine(std::string_view line, std::vector<Token>& out, std::string& error);

}  // namespace app::scenario
