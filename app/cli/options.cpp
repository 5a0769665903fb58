// Parsing of the `ludo` command line.
#include "app/cli/options.h"

#include <charconv>
#include <cstdlib>

#include "services/net/net_services.h"

namespace app {
namespace {

// Turns the argument list into an Options value, or into a one-line error. parseOptions walks the
// arguments once, checking each value as it is read, and only afterwards tests which options may
// stand together, so their order on the command line does not matter. Numbers go through
// parseSeed, for the seed and the frame count alike. The data folder is not settled during
// parsing: defaultDataFolder takes the parsed Options and falls back to the environment.
bool parseSeed(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no sign for an unsigned type, and it reports a number
    // beyond 64 bits through ec. The test against end refuses trailing text: "12x" stops at the x.
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// Resets `out` first, so nothing of an earlier parse survives. On failure `out` keeps what was
// read up to the bad argument; `error` is written only on failure. An option given twice keeps its
// last value.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    out = Options{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument as the value and moves i onto it, so the loop does not read
        // it again as an option. An empty value counts as missing, which lets the checks below
        // treat an empty string as "not given".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "option " + a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--data") {
            if (!value(out.dataFolder)) return false;
        } else if (a == "--seed") {
            std::string text;
            if (!value(text)) return false;
            uint64_t seed = 0;
            if (!parseSeed(text, seed)) {
                error = "--seed needs a whole number, not \"" + text + "\"";
                return false;
            }
            out.seed = seed;
        } else if (a == "--capture") {
            if (!value(out.capture)) return false;
        } else if (a == "--frames") {
            std::string text;
            if (!value(text)) return false;
            uint64_t frames = 0;
            // The upper bound also keeps the later cast to int lossless; 0 is refused because a
            // capture needs a last frame to save.
            if (!parseSeed(text, frames) || frames < 1 || frames > 100000) {
                error = "--frames needs a whole number from 1 to 100000, not \"" + text + "\"";
                return false;
            }
            out.captureFrames = static_cast<int>(frames);
        } else if (a == "--server") {
            if (!value(out.server)) return false;
            services::net::LinkConfig link;
            std::string why;
            // The address is parsed only to check it: `link` is dropped and the text itself is
            // kept. The word "local" is no address and skips the check.
            if (out.server != "local" && !services::net::parseServerAddress(out.server, link, why)) {
                error = "--server " + why + " (or local)";
                return false;
            }
        } else if (a == "--replay") {
            if (!value(out.replay)) return false;
        } else if (a == "--server-ca") {
            if (!value(out.serverCaFile)) return false;
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    // Help passes before the combination checks, so "--headless --help" is valid without a script.
    // An unknown argument has already failed in the loop.
    if (out.help) return true;
    if (out.headless && out.script.empty()) {
        error = "--headless needs --script FILE";
        return false;
    }
    if (out.headless && !out.capture.empty()) {
        error = "--capture draws the window; in headless runs use the scenario's screenshot command";
        return false;
    }
    if (out.headless && !out.replay.empty()) {
        error = "--replay plays a match in the window; it does not run with --headless";
        return false;
    }
    if (!out.headless && !out.script.empty()) {
        error = "--script runs only with --headless";
        return false;
    }
    return true;
}

// The options and defaults are written out by hand here, such as the 60 frames of
// Options::captureFrames, so a change there or in parseOptions needs one here too.
std::string usage() {
    return "usage: ludo [--data DIR] [--seed N] [--server HOST:PORT [--server-ca FILE]] [--capture FILE [--frames N]]\n"
           "       ludo --replay MATCH [--data DIR] [--capture FILE [--frames N]]\n"
           "       ludo --headless --script FILE [--data DIR] [--seed N] [--server HOST:PORT [--server-ca FILE]]\n"
           "\n"
           "  (no options)        open the game window\n"
           "  --headless          run a scenario file without a window and print its trace\n"
           "  --script FILE       the scenario file to run (with --headless)\n"
           "  --data DIR          keep preferences, records and logs in DIR\n"
           "                      (default: $XDG_DATA_HOME/ludo or ~/.local/share/ludo; headless: a fresh\n"
           "                      temporary folder, so that runs repeat)\n"
           "  --seed N            seed of the random numbers (headless default: 1)\n"
           "  --server HOST:PORT  play online through a ludo-server instead of the embedded services\n"
           "                      (tls://HOST:PORT: over TLS; local: a ludo-server of the run's own, in this\n"
           "                      process; default: the data folder's \"server\" setting)\n"
           "  --server-ca FILE    TLS to the server, trusting the CA certificates of FILE (PEM) instead of the\n"
           "                      system's (default: the \"serverCaFile\" setting)\n"
           "  --capture FILE      draw the window for --frames N frames (default 60), save the last as PNG, exit\n"
           "  --replay MATCH      play a kept match again (the 12 hex digits of its id; a bad one lists the\n"
           "                      kept matches); the data folder keeps each player's last 50\n"
           "  --help              show this text\n"
           "\n"
           "Exit status: 0 on success, 2 on a bad command line or a failed scenario.\n";
}

// The first non-empty source wins; a variable that is set but empty counts as unset. With neither
// variable, the result is a folder relative to the working directory.
std::string defaultDataFolder(const Options& options) {
    if (!options.dataFolder.empty()) return options.dataFolder;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ludo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ludo";
    return "ludo-data";
}

}  // namespace app
