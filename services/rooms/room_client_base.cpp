// What every room client shares, whatever carries its requests: the local view of the connection,
// the lobby and the room, kept current by the service's notices, and the listeners that hear them.
#include "services/rooms/room_client_base.h"

#include <algorithm>

#include "platform/log.h"
#include "services/rooms/room_list_changes.h"

namespace services {

using platform::RoomClientState;

namespace {
// Turns game calls into requests and service notices into local state. A public method checks or
// marks the state, then hands the request to a sendX method of the derived class. The answer comes
// back through apply, which updates the fields first and then calls the listeners, so a callback
// already reads the new state. Besides the waiting states set by requests, only notices change
// what is known of the lobby and room. This empty list stands in wherever there is no room list.
const std::vector<platform::RoomInfo> noRooms;
}

RoomClientBase::RoomClientBase(platform::Device& device) : device_(device) {}

void RoomClientBase::addListener(platform::RoomListener* listener) {
    // Null and repeated listeners are ignored, so each one hears a notice once.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void RoomClientBase::removeListener(platform::RoomListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

template <class Fn>
void RoomClientBase::notify(Fn fn) {
    // A listener may add or remove listeners (or destroy itself) while being told.
    const auto snapshot = listeners_;
    // The copy keeps the loop valid, and the lookup in the live list guards the call: if A removes
    // B while being told, B is skipped and its pointer is not used. A listener added meanwhile is
    // not told of this notice.
    for (auto* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
}

// The state to fall back to when no request is pending. The order matters: a room outranks the
// lobby, and an empty userId_ means there is no connection.
RoomClientState RoomClientBase::restingState() const {
    if (room_) return RoomClientState::InRoom;
    if (userId_.empty()) return RoomClientState::Disconnected;
    return inLobby_ ? RoomClientState::InLobby : RoomClientState::ConnectedToMaster;
}

void RoomClientBase::connect(const platform::RoomConnectSettings& settings) {
    // A second connect would tell the listeners "on the master server" while in a lobby or room.
    if (state_ != RoomClientState::Disconnected) {
        device_.log().warning("Room service: connect ignored: already connected or connecting (disconnect first)");
        return;
    }
    // Set before sending, so that an answer applied during the send would not be overwritten by
    // Connecting.
    state_ = RoomClientState::Connecting;
    sendConnect(settings);
}

void RoomClientBase::disconnect() { sendDisconnect(); }

void RoomClientBase::joinLobby() {
    // Joining again from the lobby is allowed; pending states such as Connecting or Joining are
    // refused.
    if (state_ != RoomClientState::ConnectedToMaster && state_ != RoomClientState::InLobby) {
        device_.log().warning("Room service: joinLobby needs a connection to the master server (connect first)");
        return;
    }
    state_ = RoomClientState::JoiningLobby;
    sendJoinLobby();
}

void RoomClientBase::leaveLobby() { sendLeaveLobby(); }

const std::vector<platform::RoomInfo>& RoomClientBase::roomList() const {
    // Outside the lobby the list reads as empty. The reference may not outlast the next notice,
    // which can replace the list.
    return roomList_ && inLobby_ ? *roomList_ : noRooms;
}

void RoomClientBase::joinRandomRoom(const platform::RoomProperties& expected) {
    // The request goes out even when the state stays as it is; the guard only keeps a client that
    // is in a room or not ready from showing Joining.
    if (isConnectedAndReady() && !room_) state_ = RoomClientState::Joining;
    sendJoinRandomRoom(expected);
}

void RoomClientBase::createRoom(const std::string& name, const platform::RoomOptions& options) {
    if (isConnectedAndReady() && !room_) state_ = RoomClientState::Joining;
    sendCreateRoom(name, options);
}

void RoomClientBase::joinRoom(const std::string& name) {
    if (isConnectedAndReady() && !room_) state_ = RoomClientState::Joining;
    sendJoinRoom(name);
}

void RoomClientBase::leaveRoom() {
    // room_ stays readable until the LeftRoom notice clears it.
    if (room_) state_ = RoomClientState::Leaving;
    sendLeaveRoom();
}

void RoomClientBase::setRoomOpen(bool open) { sendSetRoomOpen(open); }
void RoomClientBase::setRoomVisible(bool visible) { sendSetRoomVisible(visible); }
void RoomClientBase::removeStalledPlayer(const std::string& userId) {
    if (inRoom()) sendRemoveStalledPlayer(userId);
}

void RoomClientBase::raiseEvent(uint8_t code, const platform::EventContent& content) {
    if (!sendRaiseEvent(code, content))
        device_.log().warning("Room service: event " + std::to_string(code) +
                              " not sent (not in a room, or a text longer than " +
                              std::to_string(platform::RoomLimits::maxEventTextLength) + " characters)");
}

void RoomClientBase::setBackgroundTimeout(float seconds) {
    // Negative values become 0, and so does NaN, because std::max keeps its first argument when
    // the comparison is false.
    backgroundTimeout_ = std::max(0.0f, seconds);
    sendBackgroundTimeout(backgroundTimeout_);
}

void RoomClientBase::apply(const RoomNotice& n) {
    using K = RoomNoticeKind;
    switch (n.kind) {
        case K::ConnectedToMaster:
            userId_ = n.userId;
            inLobby_ = false;
            state_ = RoomClientState::ConnectedToMaster;
            notify([](auto& l) { l.onConnectedToMaster(); });
            break;
        case K::JoinedLobby:
            inLobby_ = true;
            // Computed rather than set to InLobby, so a client that holds a room stays InRoom.
            state_ = restingState();
            notify([](auto& l) { l.onJoinedLobby(); });
            break;
        case K::LeftLobby:
            inLobby_ = false;
            roomList_.reset();
            state_ = restingState();
            notify([](auto& l) { l.onLeftLobby(); });
            break;
        case K::RoomList:
            roomList_ = n.rooms;
            notify([&](auto& l) { l.onRoomListUpdate(*n.rooms); });
            break;
        case K::RoomListChanges:
            // Changes build on the last list held, or on an empty one, so notices must be applied
            // in order. A new vector is made because the old one is const and may be shared with
            // the notice that brought it.
            roomList_ = std::make_shared<const std::vector<platform::RoomInfo>>(
                applyRoomListChanges(roomList_ ? *roomList_ : noRooms, *n.rooms, n.removed));
            notify([&](auto& l) { l.onRoomListUpdate(*roomList_); });
            break;
        case K::CreatedRoom:
        case K::JoinedRoom:
            // Both see the room: the creator reads its name (the private code) on creation.
            room_ = n.room;
            localActor_ = n.localActorNumber;
            // Entering a room ends the lobby stay without an onLeftLobby call.
            inLobby_ = false;
            roomList_.reset();
            state_ = RoomClientState::InRoom;
            if (n.kind == K::CreatedRoom)
                notify([](auto& l) { l.onCreatedRoom(); });
            else
                notify([](auto& l) { l.onJoinedRoom(); });
            break;
        case K::CreateRoomFailed:
            // Undoes Joining: a client that asked from the lobby still has inLobby_ set and
            // returns to InLobby, others to ConnectedToMaster.
            state_ = restingState();
            notify([&](auto& l) { l.onCreateRoomFailed(n.status); });
            break;
        case K::JoinRoomFailed:
            state_ = restingState();
            notify([&](auto& l) { l.onJoinRoomFailed(n.status); });
            break;
        case K::JoinRandomFailed:
            state_ = restingState();
            notify([&](auto& l) { l.onJoinRandomFailed(n.status); });
            break;
        case K::LeftRoom:
            room_.reset();
            localActor_ = 0;
            // Entering the room cleared inLobby_, so the lobby must be joined again to see room
            // lists.
            state_ = RoomClientState::ConnectedToMaster;
            notify([](auto& l) { l.onLeftRoom(); });
            break;
        case K::PlayerEntered:
            // The whole room state is replaced, so a pointer taken earlier from currentRoom()
            // should be fetched again.
            room_ = n.room;
            notify([&](auto& l) { l.onPlayerEnteredRoom(n.player); });
            break;
        case K::PlayerLeft:
            room_ = n.room;
            notify([&](auto& l) { l.onPlayerLeftRoom(n.player); });
            break;
        case K::MasterSwitched:
            // isMasterClient() compares against this state, so it must be in place before the
            // callback.
            room_ = n.room;
            notify([&](auto& l) { l.onMasterClientSwitched(n.player); });
            break;
        case K::RoomChanged:
            // A change that arrives after leaving must not bring the room back. Listeners are not
            // called for it.
            if (room_) room_ = n.room;
            break;
        case K::Event:
            notify([&](auto& l) { l.onEvent(n.event); });
            break;
        case K::Disconnected:
            room_.reset();
            localActor_ = 0;
            inLobby_ = false;
            roomList_.reset();
            // Everything tied to the session is dropped before the callback, so a listener may
            // call connect again from onDisconnected.
            userId_.clear();
            state_ = RoomClientState::Disconnected;
            if (n.cause == platform::DisconnectCause::AuthenticationFailed)
                device_.log().warning("Room service: " + n.status.message);
            notify([&](auto& l) { l.onDisconnected(n.cause); });
            break;
        case K::Refused:
            device_.log().warning("Room service: " + n.status.message);
            break;
    }
}

}  // namespace services
