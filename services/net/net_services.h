// Gives a device the network clients of ludo-server (backend, rooms, chat over one link) in place of
// the embedded hub's.
#pragma once

#include <memory>
#include <string>

#include "platform/services.h"
#include "services/net/net_link.h"

namespace services::net {

// Parses "HOST:PORT" (a name or an IP address; IPv6 in brackets), or "tls://HOST:PORT" for a server
// that speaks TLS. False with `error` naming the fix.
bool parseServerAddress(const std::string& text, LinkConfig& config, std::string& error);

// Makes the device's clients and puts them into onlineServices(device); they live as long as the
// device. Connecting happens on first use. A device connected twice keeps its first clients.
platform::OnlineServices connectToServer(platform::Device& device, const LinkConfig& config);
// The device's link (null when the device has no network clients).
NetLink* linkOf(platform::Device& device);
class NetBackendClient;
// The device's network backend client (null when the device has none).
NetBackendClient* backendClientOf(platform::Device& device);

}  // namespace services::net
