// Events that name a player count only when that player's own connection raised them.
#include "online/match/protocol/event_sender.h"

#include <gtest/gtest.h>

namespace {

TEST(EventSender, OnlyThePlayersOwnConnectionSpeaksForIt) {
    platform::RoomState room;
    room.players = {{1, "P1"}, {2, "P2"}};
    const struct {
        int senderActor;
        const char* named;
        bool accepted;
    } cases[] = {
        {1, "P1", true},     {2, "P2", true}, {2, "P1", false},  // a forged name
        {3, "P3", false},                                        // an actor not in the room
        {1, "_BOT1", false}, {1, "", false},
    };
    for (const auto& c : cases) {
        platform::RoomEvent e;
        e.senderActor = c.senderActor;
        EXPECT_EQ(protocol::sentByPlayer(&room, e, c.named), c.accepted) << c.senderActor << " as " << c.named;
    }
    platform::RoomEvent e;
    e.senderActor = 2;
    EXPECT_EQ(protocol::senderIdOf(&room, e), "P2");
    EXPECT_EQ(protocol::senderIdOf(nullptr, e), "");
    EXPECT_FALSE(protocol::sentByPlayer(nullptr, e, "P2"));
}

}  // namespace
