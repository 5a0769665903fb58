// Embedded room client: requests go straight to the room logic, notices come back posted to the device.
#include "services/hub/embedded_room_client.h"

#include <algorithm>

#include "services/hub/guarded_post.h"

namespace services {

// Carries one device's room requests to the service and the service's notices back, at once or
// over a simulated link. With no delay function a request runs inside the call and a notice is
// posted straight to the device. With one, each direction has a queue of its own stamped with
// service time, which the hub empties through pumpLink. The connection is opened with this object
// as its sink and closed in the destructor. Posts hold a weak pointer, so the client must be owned
// by a shared_ptr.
EmbeddedRoomClient::EmbeddedRoomClient(RoomService& service, platform::Device& device)
    : RoomClientBase(device), service_(service), connection_(service.open(this)) {
    service_.setBackgroundTimeout(connection_, backgroundTimeout_);
}

EmbeddedRoomClient::~EmbeddedRoomClient() { service_.close(connection_); }

void EmbeddedRoomClient::deliver(RoomNotice notice) {
    if (delay_) {
        downQueue_.emplace_back(due(downLast_), std::move(notice));
        return;
    }
    postGuarded(device_, weak_from_this(),
                [notice = std::move(notice)](EmbeddedRoomClient& self) { self.apply(notice); });
}

bool EmbeddedRoomClient::sendRaiseEvent(uint8_t code, const platform::EventContent& content) {
    if (!delay_) return service_.raiseEvent(connection_, code, content);
    // The size limit is the service's; on a link the answer would come too late to return.
    if (const auto* text = std::get_if<std::string>(&content);
        text && text->size() > platform::RoomLimits::maxEventTextLength)
        return false;
    // Captures copies, since the caller's content may be gone when the request runs. True then
    // means put on the link, not accepted by the service.
    up([=](RoomService& s, ConnectionId c) { s.raiseEvent(c, code, content); });
    return true;
}

void EmbeddedRoomClient::up(Request request) {
    if (!delay_) {
        request(service_, connection_);
        return;
    }
    upQueue_.emplace_back(due(upLast_), std::move(request));
}

double EmbeddedRoomClient::due(double& last) {
    // Never earlier than the item before it: with last at 10.5, service time 10 and a delay of
    // 0.2, the result is 10.5 and not 10.2. A negative delay counts as zero.
    last = std::max(last, service_.now() + std::max(0.0, delay_()));
    return last;
}

void EmbeddedRoomClient::setLink(std::function<double()> delay) { delay_ = std::move(delay); }

// Requests go first, so a notice they cause with no delay is due now and leaves in the same call.
void EmbeddedRoomClient::pumpLink(double now) {
    while (!upQueue_.empty() && upQueue_.front().first <= now) {
        Request r = std::move(upQueue_.front().second);
        // Taken off the queue before it runs, so that a request added meanwhile finds the queue
        // consistent.
        upQueue_.pop_front();
        r(service_, connection_);
    }
    while (!downQueue_.empty() && downQueue_.front().first <= now) {
        RoomNotice n = std::move(downQueue_.front().second);
        downQueue_.pop_front();
        postGuarded(device_, weak_from_this(), [n = std::move(n)](EmbeddedRoomClient& self) { self.apply(n); });
    }
}

}  // namespace services
