// Fuzz target: the match's chat and emoji events as another player's device sends them. One match
// of two devices runs for the whole process; each input is one event from the second device — a
// phrase (any bytes) or an emoji number (any 32-bit value), in its own name or in the other
// player's — delivered and shown. The receiver survives every one, shows a bubble only for an
// event in its sender's own name, and the match goes on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/check.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/protocol/event_messages.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/services.h"
#include "tests/match_multi/match_cluster.h"

namespace {

match_multi::MatchCluster& match() {
    static match_multi::MatchCluster* m = [] {
        match_multi::MatchOptions o;
        o.humans = {"A", "B"};
        o.bots = 0;
        o.firstPlayer = 0;
        auto* made = new match_multi::MatchCluster(o);
        made->runSeconds(1);
        return made;
    }();
    return *m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    match_multi::MatchCluster& m = match();
    platform::Device& receiver = *m.devices[0];
    platform::Device& sender = *m.devices[1];
    auto& gui = match_multi::MatchCluster::gui(receiver);
    const auto& senderGui = match_multi::MatchCluster::gui(sender);
    const bool emoji = data[0] & 1;
    const bool forged = data[0] & 2;
    const std::string name = forged ? gui.myId : senderGui.myId;
    const int seat = senderGui.myIndex;
    auto bubble = [&] { return gui.playerObjects.at(seat)->ChatBubble->activeSelf(); };
    // The last input's bubble is gone before this one (bubbles stay up for a few seconds).
    for (int i = 0; i < 200 && bubble(); ++i) m.step();
    {
        platform::DeviceScope scope(sender);
        platform::RoomClient& rooms = *platform::onlineServices(sender).rooms;
        if (emoji) {
            int32_t number = 0;
            std::memcpy(&number, data + 1, std::min<std::size_t>(size - 1, sizeof number));
            protocol::send(rooms, protocol::SendChatEmojiMessage{number, name});
        } else {
            protocol::send(
                rooms, protocol::SendChatMessage{std::string(reinterpret_cast<const char*>(data + 1), size - 1), name});
        }
    }
    for (int i = 0; i < 3; ++i) m.step();
    if (forged) FUZZ_CHECK(!bubble());
    // The match goes on: both devices still hold their players (the boards may be a frame apart
    // while a pawn of a timed-out turn walks, so they are not compared here).
    FUZZ_CHECK(gui.playerObjects.size() == senderGui.playerObjects.size());
    return 0;
}
