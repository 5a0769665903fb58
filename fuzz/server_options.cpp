// Fuzz target: ludo-server's command line. Any bytes, one argument a line: the reading either
// refuses with a message, or gives time-outs in their ranges, read only from plain decimal texts
// (" 5", "+5", "0x10", "1e-400", "-0" are refused), and a store that is either none or a PostgreSQL
// URL. No message ever holds the password of a --store URL (the server does not echo it).
#include "server/server_options.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/check.h"

namespace {

// An optional "-", digits and at most one ".".
bool plainDecimal(const std::string& s) {
    if (s.empty() || s.find_first_not_of("-.0123456789") != std::string::npos) return false;
    if (s.find('-', 1) != std::string::npos || std::count(s.begin(), s.end(), '.') > 1) return false;
    return s.find_first_of("0123456789") != std::string::npos;
}

// The --store refusal, whose own words a value may happen to be.
const std::string& storeMessage() {
    static const std::string message = [] {
        server::ServerOptions o;
        std::string error;
        server::parseServerOptions({"--store", "x"}, o, error);
        return error;
    }();
    return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t nl = std::min(text.find('\n', from), text.size());
        args.push_back(text.substr(from, nl - from));
        from = nl + 1;
    }
    server::ServerOptions o;
    std::string error;
    const bool ok = server::parseServerOptions(args, o, error);
    // Walked as the reader walks them: an option, then its value (the flags take none), so that a
    // value that looks like an option is not taken for one.
    for (std::size_t i = 0; i + 1 < args.size();) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h" || a == "--insecure-listen") {
            ++i;
            continue;
        }
        const std::string& v = args[i + 1];
        i += 2;
        if (a == "--store" && error.rfind("--store", 0) == 0 && v.size() >= 8)
            FUZZ_CHECK(error.find(v) == std::string::npos || storeMessage().find(v) != std::string::npos);
        if (ok && (a == "--peer-timeout" || a == "--background-timeout")) {
            FUZZ_CHECK(plainDecimal(v));
            FUZZ_CHECK(v.front() != '-' || v.find_first_not_of("-.0") != std::string::npos);  // never "-0"
        }
    }
    if (!ok) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(o.config.peerTimeoutSeconds >= 1 && o.config.peerTimeoutSeconds <= 60);
    FUZZ_CHECK(o.config.defaultBackgroundTimeout >= 0 && o.config.defaultBackgroundTimeout <= 3600);
    FUZZ_CHECK(!std::signbit(o.config.defaultBackgroundTimeout));
    FUZZ_CHECK(o.config.store.empty() || o.config.store.rfind("postgres", 0) == 0);
    return 0;
}
