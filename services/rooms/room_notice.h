// What the room service tells one connection: one notice per listener callback, plus the room
// snapshots that keep the client's view of its room current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rooms.h"

namespace services {

enum class RoomNoticeKind {
    ConnectedToMaster,
    JoinedLobby,
    LeftLobby,
    RoomList,
    CreatedRoom,
    CreateRoomFailed,
    JoinedRoom,
    JoinRoomFailed,
    JoinRandomFailed,
    LeftRoom,
    PlayerEntered,
    PlayerLeft,
    MasterSwitched,
    RoomChanged,  // open / visible changed: no listener callback, only the snapshot
    Event,
    Disconnected,
    Refused,  // a request of this client was dropped (too many events): `status` says why
    // The lobby's list since the last one the client got: `rooms` added or changed, `removed` gone
    // (the network front sends these; a client applies them to the list it holds).
    RoomListChanges,
};

struct RoomNotice {
    RoomNoticeKind kind = RoomNoticeKind::ConnectedToMaster;
    platform::ServiceStatus status;  // the failure kinds
    std::shared_ptr<const platform::RoomState>
        room;                     // the room after the change (joined, entered, left, switched, changed)
    platform::RoomPlayer player;  // entered, left, the new master
    platform::RoomEvent event;
    std::shared_ptr<const std::vector<platform::RoomInfo>> rooms;  // RoomList, RoomListChanges
    std::vector<std::string> removed;                              // RoomListChanges: the names gone
    platform::DisconnectCause cause = platform::DisconnectCause::ClientRequest;
    int localActorNumber = 0;  // CreatedRoom, JoinedRoom
    std::string userId;        // ConnectedToMaster: the authenticated id
    // The notice as a network front encoded it for the first of the connections it goes to at once
    // (RoomSink::deliverShared), kept for the others; empty until then.
    mutable std::vector<uint8_t> encoded;
};

// The transport's end of one connection. Called on the service's thread, during the service call
// that caused the notice; an implementation only queues the notice for its client.
class RoomSink {
public:
    virtual ~RoomSink() = default;
    virtual void deliver(RoomNotice notice) = 0;
    // The same notice goes to several connections in turn (an event relayed to the rest of a room):
    // a sink may keep what it makes of it for the next (`notice.encoded`). By default each gets a copy.
    virtual void deliverShared(const RoomNotice& notice) { deliver(notice); }
};

}  // namespace services
