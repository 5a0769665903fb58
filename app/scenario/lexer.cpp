// The word splitter of scenario lines.
#include "app/scenario/lexer.h"

#include <algorithm>

namespace app::scenario {

// Cuts a scenario line into words in one pass from left to right. The outer loop skips blanks and
// stops at a comment; the inner one gathers a word from plain and quoted runs until a blank or '#'
// outside quotes. On failure, out still holds the words finished before the fault.
bool splitLine(std::string_view line, std::vector<Token>& out, std::string& error) {
    out.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
            if (line[i] != '"') {
                // A plain run up to the next blank, comment or quote, in one piece.
                const std::size_t stop = std::min(line.find_first_of(" \t\r#\"", i), n);
                t.text.append(line.substr(i, stop - i));
                i = stop;
                continue;
            }
            // Set even for an empty pair of quotes, so "" yields a word with no text rather than
            // no word.
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                // Up to the next quote or escape in one piece.
                const std::size_t stop = std::min(line.find_first_of("\"\\", i), n);
                t.text.append(line.substr(i, stop - i));
                i = stop;
                if (i >= n) break;
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\') {
                    // A backslash that ends the line leaves closed false and is reported as an
                    // unclosed text.
                    if (i >= n) break;
                    const char e = line[i++];
                    if (e != '"' && e != '\\' && e != 'n') {
                        error = std::string("unknown escape \\") + e + " in a quoted text (only \\\", \\\\ and \\n)";
                        return false;
                    }
                    t.text += e == 'n' ? '\n' : e;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        }
        // For ab"c d"#x the token is abc d, marked quoted; the outer loop then meets the '#' and
        // stops.
        out.push_back(std::move(t));
    }
    return true;
}

}  // namespace app::scenario
