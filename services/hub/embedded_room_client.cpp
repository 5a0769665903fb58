// Embedded room client: requests go straight to the room logic, notices come back posted to the device.
#include "services/hub/embedded_room_client.h"

#include "services/hub/guarded_post.h"

namespace services {

EmbeddedRoomClient::EmbeddedRoomClient(RoomService& service, platform::Device& device)
    : RoomClientBase(device), service_(service), connection_(service.open(this)) {
    service_.setBackgroundTimeout(connection_, backgroundTimeout_);
}

EmbeddedRoomClient::~EmbeddedRoomClient() { service_.close(connection_); }

void EmbeddedRoomClient::deliver(RoomNotice notice) {
    postGuarded(device_, weak_from_this(),
                [notice = std::move(notice)](EmbeddedRoomClient& self) { self.apply(notice); });
}

}  // namespace services
