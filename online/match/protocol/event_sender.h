// Who raised an event: receivers accept an event that names a player only from that player's own
// connection, so no device can throw, move, chat or finish in another player's name.
#pragma once

#include <string>
#include <string_view>

#include "platform/rooms.h"

namespace protocol {

// The backend id of the connection that raised `event` (the room service stamps its actor number;
// a room player's name is its backend id); "" when there is no room or that actor is not in it.
std::string senderIdOf(const platform::RoomState* room, const platform::RoomEvent& event);

// True when `playerId` is the id of the connection that raised `event`. A bot id is never true:
// bots raise no events.
bool sentByPlayer(const platform::RoomState* room, const platform::RoomEvent& event, std::string_view playerId);

}  // namespace protocol
