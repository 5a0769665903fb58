// Where the devices of a session get their backend, room and chat clients: the embedded hub, or the
// network clients of a ludo-server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Device;
}
namespace services {
class EmbeddedHub;
}

namespace app {

struct SessionConfig;

class OnlineSource {
public:
    virtual ~OnlineSource() = default;
    // Puts the device's clients into platform::onlineServices(device). Runs once per device, with
    // the device current; throws std::runtime_error naming the fix when the services cannot start.
    virtual void connect(platform::Device& device) = 0;
    // Moves the services' time with the frames (time-outs, token expiry, delivery).
    virtual void advance(double seconds) = 0;
    // The hub, when the services are embedded and running; else null.
    virtual services::EmbeddedHub* hub() { return nullptr; }
};

// The embedded hub, made when the first device connects; its records live in `dataFolder`.
// New account ids from a fixed sequence, so that player order and traces repeat from run to run.
std::function<std::string()> repeatableAccountIds();
// Each call the next `words` values of a splitmix64 sequence from `start`, as 16 hex digits each.
std::function<std::string()> repeatableHex(uint64_t start, int words, bool lowerCase);

std::unique_ptr<OnlineSource> makeEmbeddedSource(std::string dataFolder, bool repeatableAccountIds, bool serviceDice);

// The network clients of the ludo-server at `address` ("HOST:PORT", or "tls://HOST:PORT"; a CA file
// in the config means TLS too), or null with `error` naming
// why they cannot serve this run. The address "local" starts a ludo-server of the run's own inside
// this process, on a free loopback port, stepped with the frames (its records under DATA/server).
std::unique_ptr<OnlineSource> makeServerSource(const std::string& address, const SessionConfig& config,
                                               std::string& error);

}  // namespace app
