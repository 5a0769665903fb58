// Room-service frames: a client's requests, and the notices the service sends back (events apart,
// under the 4 KiB cap of room events).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/rooms.h"
#include "services/rooms/room_notice.h"
#include "services/wire/frame.h"

namespace wire {

class Reader;
class Writer;

// One request of a room client; which fields count depends on `kind` (a Room* client kind).
struct RoomRequest {
    Kind kind = Kind::RoomDisconnect;
    platform::RoomConnectSettings settings;  // RoomConnect
    platform::RoomProperties expected;       // RoomJoinRandom
    std::string name;                        // RoomCreate, RoomJoin
    platform::RoomOptions options;           // RoomCreate
    bool flag = false;                       // RoomSetOpen, RoomSetVisible, RoomSetPaused
    uint8_t code = 0;                        // RoomRaiseEvent
    platform::EventContent content;          // RoomRaiseEvent
    float seconds = 0;                       // RoomSetBackgroundTimeout
};

bool isRoomRequest(Kind kind);
// False (nothing appended) when the request cannot fit its frame: an event text over 4 KiB.
bool appendRoomRequest(std::vector<uint8_t>& out, const RoomRequest& request);
std::optional<RoomRequest> readRoomRequest(Kind kind, std::span<const uint8_t> payload);

// A notice goes out as RoomEventNotice when it is an event, as RoomNotice otherwise. False when it
// cannot fit (a room list over the notice cap).
bool appendRoomNotice(std::vector<uint8_t>& out, const services::RoomNotice& notice);
std::optional<services::RoomNotice> readRoomNotice(Kind kind, std::span<const uint8_t> payload);

// One room of a lobby list, as the room notices carry it (a reader that fails stays failed).
void writeRoomInfo(Writer& w, const platform::RoomInfo& info);
platform::RoomInfo readRoomInfo(Reader& r);

}  // namespace wire
