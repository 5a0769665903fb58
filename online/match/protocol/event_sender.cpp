// Matching an event's sending connection to the player it names.
#include "online/match/protocol/event_sender.h"

namespace protocol {

std::string senderIdOf(const platform::RoomState* room, const platform::RoomEvent& event) {
    if (!room) return {};
    for (const platform::RoomPlayer& p : room->players)
        if (p.actorNumber == event.senderActor) return p.name;
    return {};
}

bool sentByPlayer(const platform::RoomState* room, const platform::RoomEvent& event, std::string_view playerId) {
    if (playerId.empty()) return false;
    return senderIdOf(room, event) == playerId;
}

}  // namespace protocol
