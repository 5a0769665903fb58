// The command line of `ludo`: what it asks for, and how it is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::string script;      // --script FILE (headless runs)
    std::string dataFolder;  // --data DIR; empty: the default for the mode
    std::optional<uint64_t> seed;
    std::string server;        // --server HOST:PORT; empty: the embedded services
    std::string serverCaFile;  // --server-ca FILE: TLS, trusting this CA file
    // --capture FILE [--frames N]: the window draws N frames (default 60), writes the last one to
    // FILE as a PNG and exits. For looking at the real window from scripts.
    std::string capture;
    int captureFrames = 60;
    // --replay MATCH: the window plays that kept match again and closes when it is left.
    std::string replay;
};

// Reads the arguments after the program name. Returns false with `error` set (one line naming the
// bad argument) when they do not form a valid command line; `--help` alone is always valid.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// The usage text printed by --help and after a bad option.
std::string usage();

// The data folder of a windowed run: --data, else $XDG_DATA_HOME/ludo, else ~/.local/share/ludo.
std::string defaultDataFolder(const Options& options);

}  // namespace app
