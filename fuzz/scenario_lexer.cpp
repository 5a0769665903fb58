// Fuzz target: the scenario-file word splitter. Every line of any text either fails with a message
// or splits into words that, written back (each word quoted, with its escapes), split again into
// the very same words; a line of plain words splits at its blanks only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/lexer.h"
#include "fuzz/support/check.h"

namespace {

using app::scenario::Token;

// Appends `text` quoted, with its escapes.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    out += '"';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Kept from one line to the next: the checks then allocate almost nothing per line.
std::vector<Token> words, reread;
std::string error, again;

void checkLine(std::string_view line) {
    if (!app::scenario::splitLine(line, words, error)) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    again.clear();
    for (const auto& w : words) {
        appendQuoted(again, w.text);
        again += " \t";
    }
    again += "# the end";
    FUZZ_CHECK(app::scenario::splitLine(again, reread, error));
    FUZZ_CHECK(reread.size() == words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        FUZZ_CHECK(reread[i].text == words[i].text);
        FUZZ_CHECK(reread[i].quoted);
    }

    // Without quotes or comments, the words are exactly the runs of non-blank characters.
    if (line.find_first_of("\"#") != std::string_view::npos) return;
    std::size_t word = 0, at = 0;
    while (at < line.size()) {
        if (isBlank(line[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && !isBlank(line[end])) ++end;
        FUZZ_CHECK(word < words.size() && words[word].text == line.substr(at, end - at) && !words[word].quoted);
        ++word;
        at = end;
    }
    FUZZ_CHECK(word == words.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        checkLine(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return 0;
}
