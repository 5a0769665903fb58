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

// The audio holder's switches; on when no holder exists. Sound is off while the device runs more
// than this many frames a frame.
inline constexpr int kLoudestSpeed = 4;
bool soundOn();
bool vibrationOn();

// An event this device's match scripts sent goes into the match's replay.
void recordSent(platform::Device& device, uint8_t code, const platform::EventContent& content);

// What the device does with every room event it hears, across scenes and before any scene's own
// listeners: the match's dice, its coins and its replay follow it (the lobby's room manager calls this).
void roomEventHeard(platform::Device& device, const platform::RoomEvent& event);

// Sends a protocol message to the other players of the room; without a room nobody could hear it.
template <class M>
void send(platform::Device& device, const M& message) {
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    if (rooms && rooms->inRoom()) {
        using protocol::encode;  // and the encoders found beside M's own type
        const platform::EventContent content = encode(message);
        rooms->raiseEvent(protocol::codeOf(M::code), content);
        recordSent(device, protocol::codeOf(M::code), content);
    } else
        device.log().info("Not in a room: event " + std::to_string(protocol::codeOf(M::code)) + " not sent");
}

// The app's page in the store: the store's app-details address followed by the package identifier.
std::string storeLink(platform::Device& device);

// The backend id of the room player with that actor number ("" when unknown): the room service
// stamps the actor, so this is who really sent an event.
std::string senderId(platform::Device& device, int actor);

}  // namespace match
