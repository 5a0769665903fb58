// Fuzz target: the scenario runner's commands, on the headless devices. Any text as a scenario
// (without long waits and without screenshots, which write files): the run ends, either with 0 or
// with kScenarioFailed and one message "FILE:LINE: ..." naming a line the text has; nothing else
// escapes it (no exception, no crash, no undefined behaviour in what the commands reach).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/scenario/runner.h"
#include "fuzz/support/check.h"

namespace {

// Long runs only make the fuzzer slow: numbers of three or more digits (a wait of 100 s is 3000
// frames of every device) and screenshots are left out.
bool quick(const std::string& text) {
    int digits = 0;
    for (const char c : text) {
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        if (digits >= 3) return false;
    }
    return text.find("screenshot") == std::string::npos && text.find("capture") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!quick(text)) return 0;
    std::ostringstream out, err;
    app::scenario::RunOptions options;
    const int status = app::scenario::runScenario(text, "f.scn", options, out, err);
    FUZZ_CHECK(status == 0 || status == app::scenario::kScenarioFailed);
    if (status == 0) return 0;
    const std::string e = err.str();
    FUZZ_CHECK(e.rfind("f.scn:", 0) == 0 && !e.empty() && e.back() == '\n');
    // The line it names is one of the text's (or the end, for what the whole run checks).
    std::size_t line = 0;
    for (std::size_t i = 6; i < e.size() && e[i] >= '0' && e[i] <= '9'; ++i) line = line * 10 + (e[i] - '0');
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    FUZZ_CHECK(line <= lines + 1);
    return 0;
}
