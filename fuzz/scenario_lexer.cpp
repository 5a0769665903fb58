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

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + '"';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void checkLine(std::string_view line) {
    std::vector<Token> words;
    std::string error;
    if (!app::scenario::splitLine(line, words, error)) {
        FUZZ_CHECK(!error.empty());
        return;
    }
    std::string again;
    for (const auto& w : words) again += quoted(w.text) + " \t";
    again += "# the end";
    std::vector<Token> reread;
    FUZZ_CHECK(app::scenario::splitLine(again, reread, error));
    FUZZ_CHECK(reread.size() == words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        FUZZ_CHECK(reread[i].text == words[i].text);
        FUZZ_CHECK(reread[i].quoted);
    }

    // Without quotes or comments, the words are exactly the runs of non-blank characters.
    if (line.find_first_of("\"#") != std::string_view::npos) return;
    std::vector<std::string> runs;
    std::string run;
    for (char c : line) {
        if (!isBlank(c)) {
            run += c;
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    }
    if (!run.empty()) runs.push_back(run);
    FUZZ_CHECK(runs.size() == words.size());
    for (std::size_t i = 0; i < runs.size(); ++i) FUZZ_CHECK(runs[i] == words[i].text && !words[i].quoted);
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
