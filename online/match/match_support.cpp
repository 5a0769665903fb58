// Sound switches and sender lookup for the match scripts.
#include "online/match/match_support.h"

#include "online/match/match_coins.h"
#include "online/match/match_dice.h"
#include "online/match/replay/match_recorder.h"
#include "online/match/replay/match_replay.h"
#include "platform/device_services.h"
#include "platform/time.h"
#include "settings/main_control.h"

namespace match {

bool soundOn() {
    // Nothing is heard of a match played again to catch up, nor of a replay at its fastest (16
    // frames a frame would be one long rattle).
    if (platform::Device* d = platform::Device::currentOrNull();
        d && (d->time().catchingUp || d->time().stepsPerFrame > kLoudestSpeed))
        return false;
    MainControl* mc = MainControl::instsnce();
    return !mc || mc->soundcheck;
}

bool vibrationOn() {
    MainControl* mc = MainControl::instsnce();
    return !mc || mc->check;
}

std::string storeLink(platform::Device& device) {
    static constexpr const char* kAppDetailsAddress = "https://play.google.com/store/apps/details?id=";
    return kAppDetailsAddress + device.services().packageIdentifier();
}

void recordSent(platform::Device& device, uint8_t code, const platform::EventContent& content) {
    MatchRecorder::of(device).sent(device, code, content);
}

void roomEventHeard(platform::Device& device, const platform::RoomEvent& event) {
    // A replay hands its dice the kept events itself; the live room may still be heard meanwhile.
    if (!MatchReplay::playing(device)) {
        MatchDice::of(device).onEvent(device, event);
        MatchCoins::of(device).onEvent(device, event);
    }
    MatchRecorder::of(device).heard(device, event);
}

std::string senderId(platform::Device& device, int actor) {
    platform::RoomClient* rooms = platform::onlineServices(device).rooms;
    const platform::RoomState* room = rooms ? rooms->currentRoom() : nullptr;
    // An empty id therefore covers no room client, no current room and an unlisted actor.
    if (!room) return {};
    for (const auto& p : room->players)
        if (p.actorNumber == actor) return p.name;
    return {};
}

}  // namespace match
