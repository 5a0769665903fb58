// The "server" and "serverCaFile" settings: which ludo-server the game plays through when the command
// line does not say (--server and --server-ca win over them), read from the data folder's
// release_settings.cfg like the game's other release settings.
#pragma once

#include <string>

namespace app {

struct ServerSettings {
    std::string server;  // "HOST:PORT", "tls://HOST:PORT" or "local"; empty: the embedded services
    std::string caFile;  // TLS against this CA file (PEM) instead of the system's trusted certificates
};

// The settings of DATA/release_settings.cfg that are wanted (none set when there is no such file).
// Throws std::runtime_error naming the file, the line and the fix when a wanted value cannot be used.
ServerSettings readServerSettings(const std::string& dataRoot, bool wantServer = true, bool wantCaFile = true);

// "" when `address` is a usable server address, else why not.
std::string serverAddressProblem(const std::string& address);

}  // namespace app
