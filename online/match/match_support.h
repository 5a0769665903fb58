// What the match scripts share: the sound and vibration switches, sending events to the room and
// finding who really sent a received one.
#pragma once

#include <string>

#include "online/match/protocol/event_messages.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/rooms.h"
#include "platform/services.h"

namespace match {

// The audio holder's switches; on when no holder exists.
bool soundOn();
bool vibrationOn();

// Sends a protocol message to the other players of the room; without a room nobody could hear it.
template <class M>
void send(platform::Device& device, const M& message) {
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    if (rooms && rooms->inRoom())
        protocol::send(*rooms, message);
    else
        device.log().info("Not in a room: event " + std::to_string(protocol::codeOf(M::code)) + " not sent");
}

// The app's page in the store: the store's app-details address followed by the package identifier.
std::string storeLink(platform::Device& device);

// The backend id of the room player with that actor number ("" when unknown): the room service
// stamps the actor, so this is who really sent an event.
std::string senderId(platform::Device& device, int actor);

}  // namespace match
