// The network clients of one device, held in the device's state.
#include "services/net/net_services.h"

#include <string_view>

#include "services/net/net_backend_client.h"
#include "services/net/net_chat_client.h"
#include "services/net/net_room_client.h"

namespace services::net {
namespace {

// Builds one link per device with the backend, room and chat clients on top of it, and hands them
// out as plain pointers. All of them live in the device's global state, which owns them, so the
// pointers are good only as long as the device.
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
        // The link is null when connectToServer never ran for this device.
        if (link) link->close();
    }
};

}  // namespace

platform::OnlineServices connectToServer(platform::Device& device, const LinkConfig& config) {
    NetClients& c = device.global<NetClients>();
    // Later calls skip this block, so their config is ignored.
    if (!c.link) {
        c.link = std::make_shared<NetLink>(device, config);
        c.backend = std::make_unique<NetBackendClient>(c.link);
        c.rooms = std::make_unique<NetRoomClient>(c.link);
        c.chat = std::make_unique<NetChatClient>(c.link);
        // Started only once all three clients have been built on it.
        c.link->start();
    }
    platform::OnlineServices s{c.backend.get(), c.rooms.get(), c.chat.get()};
    platform::onlineServices(device) = s;
    return s;
}

NetLink* linkOf(platform::Device& device) { return device.global<NetClients>().link.get(); }

NetBackendClient* backendClientOf(platform::Device& device) { return device.global<NetClients>().backend.get(); }

}  // namespace services::net
