// The network clients of one device, held in the device's state.
#include "services/net/net_services.h"

#include <charconv>
#include <string_view>

#include "services/net/net_backend_client.h"
#include "services/net/net_chat_client.h"
#include "services/net/net_room_client.h"

namespace services::net {
namespace {

struct NetClients {
    std::shared_ptr<NetLink> link;
    std::unique_ptr<NetBackendClient> backend;
    std::unique_ptr<NetRoomClient> rooms;
    std::unique_ptr<NetChatClient> chat;
    ~NetClients() {
        // The clients go first (they stop listening), then the link says goodbye.
        chat.reset();
        rooms.reset();
        backend.reset();
        if (link) link->close();
    }
};

}  // namespace

bool parseServerAddress(const std::string& address, LinkConfig& config, std::string& error) {
    // tls:// everywhere; ws:// and wss:// in a web page, whose link is a WebSocket (tls:// is wss:// there).
    bool tls = false;
    std::string text = address;
    for (const auto& [scheme, secure] : {std::pair{"tls://", true}, {"wss://", true}, {"ws://", false}}) {
        if (!address.starts_with(scheme)) continue;
#if !defined(__EMSCRIPTEN__)
        if (std::string_view(scheme) != "tls://") {
            error = "ws:// and wss:// addresses are the browser's; here HOST:PORT or tls://HOST:PORT, not \"" +
                    address + "\"";
            return false;
        }
#endif
        tls = secure;
        text = address.substr(std::string_view(scheme).size());
        if (std::string_view(scheme) != "tls://" && text.ends_with('/')) text.pop_back();
        break;
    }
    const auto colon = text.rfind(':');
    std::string host = colon == std::string::npos ? std::string() : text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string port = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (host.empty() || port.empty() || ec != std::errc() || ptr != port.data() + port.size() || value == 0 ||
        value > 65535) {
        error = "must be HOST:PORT or tls://HOST:PORT (a port from 1 to 65535), not \"" + address + "\"";
        return false;
    }
    config.tls = tls;
    config.host = host;
    config.port = static_cast<uint16_t>(value);
    return true;
}

platform::OnlineServices connectToServer(platform::Device& device, const LinkConfig& config) {
    NetClients& c = device.global<NetClients>();
    if (!c.link) {
        c.link = std::make_shared<NetLink>(device, config);
        c.backend = std::make_unique<NetBackendClient>(c.link);
        c.rooms = std::make_unique<NetRoomClient>(c.link);
        c.chat = std::make_unique<NetChatClient>(c.link);
        c.link->start();
    }
    platform::OnlineServices s{c.backend.get(), c.rooms.get(), c.chat.get()};
    platform::onlineServices(device) = s;
    return s;
}

NetLink* linkOf(platform::Device& device) { return device.global<NetClients>().link.get(); }

NetBackendClient* backendClientOf(platform::Device& device) { return device.global<NetClients>().backend.get(); }

}  // namespace services::net
