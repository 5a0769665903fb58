// Room requests over the link, and the service's notices applied on the main thread.
#include "services/net/net_room_client.h"

#include <vector>

#include "platform/log.h"

namespace services::net {

using wire::Kind;

// Turns room operations into request frames and feeds the server's notices into the shared room
// logic of the base class. The send methods fill one common request struct through request(),
// which encodes it and queues it on the link. Answers come back through onFrame() as notices for
// apply(), and a lost link is turned into such a notice too. onPoll() watches the device's pause
// state and reports changes while the room client is not disconnected.
NetRoomClient::NetRoomClient(std::shared_ptr<NetLink> link) : RoomClientBase(link->device()), link_(std::move(link)) {
    link_->addListener(this);
    link_->setResumeWindow(backgroundTimeout_);
}

NetRoomClient::~NetRoomClient() { link_->removeListener(this); }

// `fill` sets only the fields its kind uses, and runs before this returns, so capturing by
// reference is fine. True means the frame was queued, not that the server accepted it; false means
// it could not be encoded.
bool NetRoomClient::request(Kind kind, const std::function<void(wire::RoomRequest&)>& fill) {
    wire::RoomRequest q;
    q.kind = kind;
    if (fill) fill(q);
    std::vector<uint8_t> frame;
    if (!wire::appendRoomRequest(frame, q)) return false;
    link_->send(std::move(frame));
    return true;
}

void NetRoomClient::sendConnect(const platform::RoomConnectSettings& settings) {
    // The pause state and time-out of this device go first: the server's connection is new.
    request(Kind::RoomSetBackgroundTimeout, [&](auto& q) { q.seconds = backgroundTimeout_; });
    request(Kind::RoomConnect, [&](auto& q) { q.settings = settings; });
}
void NetRoomClient::sendDisconnect() { request(Kind::RoomDisconnect, nullptr); }
void NetRoomClient::sendJoinLobby() { request(Kind::RoomJoinLobby, nullptr); }
void NetRoomClient::sendLeaveLobby() { request(Kind::RoomLeaveLobby, nullptr); }
void NetRoomClient::sendJoinRandomRoom(const platform::RoomProperties& expected) {
    request(Kind::RoomJoinRandom, [&](auto& q) { q.expected = expected; });
}
void NetRoomClient::sendCreateRoom(const std::string& name, const platform::RoomOptions& options) {
    request(Kind::RoomCreate, [&](auto& q) {
        q.name = name;
        q.options = options;
    });
}
void NetRoomClient::sendJoinRoom(const std::string& name) {
    request(Kind::RoomJoin, [&](auto& q) { q.name = name; });
}
void NetRoomClient::sendLeaveRoom() { request(Kind::RoomLeave, nullptr); }
void NetRoomClient::sendSetRoomOpen(bool open) {
    request(Kind::RoomSetOpen, [&](auto& q) { q.flag = open; });
}
void NetRoomClient::sendSetRoomVisible(bool visible) {
    request(Kind::RoomSetVisible, [&](auto& q) { q.flag = visible; });
}
void NetRoomClient::sendRemoveStalledPlayer(const std::string& userId) {
    // The user id travels in the general `name` field.
    request(Kind::RoomRemoveStalled, [&](auto& q) { q.name = userId; });
}

bool NetRoomClient::sendRaiseEvent(uint8_t code, const platform::EventContent& content) {
    // What the service would refuse is refused here, with the same log line, before it travels.
    if (!currentRoom()) return false;
    // The size is in bytes, not characters, and text of exactly the limit still passes.
    if (const auto* t = std::get_if<std::string>(&content); t && t->size() > platform::RoomLimits::maxEventTextLength)
        return false;
    return request(Kind::RoomRaiseEvent, [&](auto& q) {
        q.code = code;
        q.content = content;
    });
}

void NetRoomClient::sendBackgroundTimeout(float seconds) {
    // The link's window follows at once, even while disconnected; the server then learns the value
    // from sendConnect().
    link_->setResumeWindow(seconds);
    if (state() != platform::RoomClientState::Disconnected)
        request(Kind::RoomSetBackgroundTimeout, [&](auto& q) { q.seconds = seconds; });
}

void NetRoomClient::onPoll() {
    const bool paused = device_.applicationPaused();
    // Compared with the last state reported, so a pause lasting many frames sends one request.
    if (paused == paused_ || state() == platform::RoomClientState::Disconnected) return;
    paused_ = paused;
    request(Kind::RoomSetPaused, [&](auto& q) { q.flag = paused; });
    link_->flush();  // a paused app may not get another frame soon
}

void NetRoomClient::onFrame(Kind kind, std::span<const uint8_t> payload) {
    if (kind != Kind::RoomNotice && kind != Kind::RoomEventNotice) return;
    const auto notice = wire::readRoomNotice(kind, payload);
    if (!notice) {
        device_.log().warning("Room service: a malformed notice from the server was dropped");
        return;
    }
    // A new connection starts as not paused. Resetting this makes onPoll() report the pause again
    // if the app is still paused then.
    if (notice->kind == RoomNoticeKind::Disconnected) paused_ = false;
    apply(*notice);
}

void NetRoomClient::onLinkLost(LinkLoss why, const std::string& message) {
    paused_ = false;
    // The link may be lost while only other clients use it; the room then has no disconnect to
    // report.
    if (state() == platform::RoomClientState::Disconnected) return;
    RoomNotice n;
    n.kind = RoomNoticeKind::Disconnected;
    // A session that could not be resumed in time counts as a background time-out; the other
    // losses, an unreachable server among them, are reported as a server shutdown.
    n.cause = (why == LinkLoss::ResumeRefused || why == LinkLoss::GaveUp) ? platform::DisconnectCause::BackgroundTimeout
                                                                          : platform::DisconnectCause::ServerShutdown;
    n.status = platform::ServiceStatus::failure(platform::ServiceErrorCode::Unavailable, message);
    apply(n);
}

}  // namespace services::net
