// The lobby's room list as changes: what differs between two lists, and a list with changes applied.
// Lists are in the order of their names, as the room service makes them.
#pragma once

#include <string>
#include <vector>

#include "platform/rooms.h"

namespace services {

struct RoomListChanges {
    std::vector<platform::RoomInfo> changed;  // added, or listed differently
    std::vector<std::string> removed;
    bool empty() const { return changed.empty() && removed.empty(); }
};

RoomListChanges roomListChanges(const std::vector<platform::RoomInfo>& from, const std::vector<platform::RoomInfo>& to);

// `list` with the rooms named in `removed` gone and `changed` put in (replacing a room of the same
// name), in the order of the names.
std::vector<platform::RoomInfo> applyRoomListChanges(const std::vector<platform::RoomInfo>& list,
                                                     const std::vector<platform::RoomInfo>& changed,
                                                     const std::vector<std::string>& removed);

}  // namespace services
