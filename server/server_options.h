// ludo-server's command line.
#pragma once

#include <string>
#include <vector>

#include "server/server.h"

namespace server {

struct ServerOptions {
    ServerConfig config;
    bool insecureListen = false;
    bool help = false;
};

// Fills `options` from the arguments (after the program name); false with `error` naming the fix.
bool parseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error);
std::string serverUsage();
// The data folder when --data is not given: ludo-server under the XDG data home.
std::string defaultServerDataFolder();
// The cores this process may run on (its CPU affinity, as taskset sets it).
int coresAvailable();
// True for 127.0.0.0/8 and ::1.
bool isLoopbackHost(const std::string& host);

}  // namespace server
