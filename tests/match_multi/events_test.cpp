// Events between devices: chat bubbles shown on every device, and events forged by another device
// (naming a player it does not play) changing nothing anywhere.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/chat_window_controller.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/protocol/event_messages.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

// Plays matches on several devices and checks what an event sent by one of them does on the
// others. The chat test sends a phrase and an emoji from two devices, then reads the senders'
// bubbles on every device. The forgery test runs once per table row: it records boards and die
// faces, lets a device that is not on turn send the row's event through its own room client, and
// compares afterwards. Each sender acts inside its own DeviceScope, and frames must run between
// sending and checking for the event to arrive.
MatchOptions threeHumans() {
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    o.bots = 1;
    o.seed = 2;
    return o;
}

// Turns a device name into a player index and looks it up in the watcher's own list, so the result
// is the watcher's copy of that player, not the sender's.
const PlayerObject& playerOn(platform::Device& watcher, MatchCluster& m, std::string_view device) {
    return *MatchCluster::gui(watcher).playerObjects.at(m.playerIndexOf(device));
}

TEST(Events, ChatBubblesShowOnEveryDevice) {
    MatchCluster m(threeHumans());
    m.runSeconds(1);
    platform::Device& a = m.dev("A");
    platform::Device& b = m.dev("B");
    // The senders open the chat window, as a touch on a phrase or an emoji needs.
    for (platform::Device* d : {&a, &b}) ASSERT_TRUE(d->input().press(*d->scenes().find("ChatButton")));
    // Lets the press on the chat button take effect before anything is sent from the window.
    m.runSeconds(0.1);
    {
        platform::DeviceScope scope(a);
        a.scenes().findObjectOfType<ChatWindowController>(true)->SendMessageEvent(";D");
    }
    {
        platform::DeviceScope scope(b);
        b.scenes().findObjectOfType<ChatWindowController>(true)->SendMessageEventEmoji(9999);
    }
    m.runSeconds(0.2);
    for (platform::Device* d : m.devices) {
        const PlayerObject& fromA = playerOn(*d, m, "A");
        // Stops here on a missing object, since the lines below dereference all three.
        ASSERT_TRUE(fromA.ChatBubble && fromA.ChatBubbleText && fromA.ChatbubbleImage);
        EXPECT_TRUE(fromA.ChatBubble->activeSelf()) << d->name();
        EXPECT_TRUE(fromA.ChatBubbleText->activeSelf()) << d->name();
        // A phrase and an emoji share one bubble, so each check also requires the other kind to be
        // hidden.
        EXPECT_FALSE(fromA.ChatbubbleImage->activeSelf()) << d->name();
        EXPECT_EQ(fromA.ChatBubbleText->get<platform::Text>()->text, ";D")
            << d->name() << ": a phrase with ';' arrives whole";

        const PlayerObject& fromB = playerOn(*d, m, "B");
        EXPECT_TRUE(fromB.ChatBubble->activeSelf()) << d->name();
        EXPECT_FALSE(fromB.ChatBubbleText->activeSelf()) << d->name();
        EXPECT_TRUE(fromB.ChatbubbleImage->activeSelf()) << d->name();
        const auto& sprites = MatchCluster::gui(*d).emojiSprites;
        // back() on an empty list is undefined, so the list is checked first.
        ASSERT_FALSE(sprites.empty());
        EXPECT_EQ(fromB.ChatbubbleImage->get<platform::Image>()->picture, sprites.back())
            << d->name() << ": an emoji past the last shows the last";
    }
    // The sender's own bubble is its seat 0 bubble, and it was shown once, not again by an echo.
    EXPECT_EQ(m.countTraced("A", "log: Button Clicked ;D"), 1);
    // The sender logs its click once and no receipt, while C logs one receipt. An echo to the
    // sender would make this count 1.
    EXPECT_EQ(m.countTraced("A", "log: Received message ;D from " + MatchCluster::gui(a).myId), 0);
    EXPECT_EQ(m.countTraced("C", "log: Received message ;D from " + MatchCluster::gui(a).myId), 1);
}

// One row of the forgery table. The name becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores.
struct Forgery {
    const char* name;
    // Sends the forged event from `forger` naming the player on turn (index `victim`, id `victimId`).
    std::function<void(platform::RoomClient&, int victim, const std::string& victimId, int forger)> send;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const Forgery& f, std::ostream* os) { *os << f.name; }

// Adds nothing to the base; it ties the test to its Forgery parameter.
class ForgedEvent : public testing::TestWithParam<Forgery> {};

// Fault targeted: a receiver that trusts the player named in an event instead of the connection it
// came from, letting one device throw, move, pass or finish for another.
TEST_P(ForgedEvent, FromAnotherDeviceChangesNothing) {
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    // With humans only, the turn belongs to a device, and no bot throws or moves during the second
    // being watched.
    o.bots = 0;
    o.firstPlayer = 0;
    MatchCluster m(o);
    m.runSeconds(1);
    platform::Device* victim = m.deviceOnTurn();
    ASSERT_NE(victim, nullptr);
    // Any device other than the one on turn will do; the first is taken unless it is the victim.
    platform::Device* forger = victim == m.devices[0] ? m.devices[1] : m.devices[0];
    const int vi = MatchCluster::gui(*victim).myIndex;
    const std::string vid = MatchCluster::gui(*victim).myId;
    // Keyed by device name, so each device is later compared with its own earlier state and not
    // with another's.
    std::map<std::string, std::string> boards;
    std::map<std::string, int> faces;
    for (platform::Device* d : m.devices) {
        boards[d->name()] = boardText(*d);
        faces[d->name()] = MatchCluster::gui(*d).playerObjects.at(vi)->dice->get<GameDiceController>()->steps;
    }
    // Cleared after the match has begun, so the genuine start of the turn is not counted below.
    m.clearTraces();
    {
        platform::DeviceScope scope(*forger);
        GetParam().send(*platform::onlineServices(*forger).rooms, vi, vid, MatchCluster::gui(*forger).myIndex);
    }
    m.runSeconds(1);
    for (platform::Device* d : m.devices) {
        // The forger's own copy is left out; the test is about what the receivers accept.
        if (d == forger) continue;
        auto& g = MatchCluster::gui(*d);
        // A forged turn change in the forger's favour would show here, and a forged finish in the
        // list below.
        EXPECT_EQ(g.currentPlayerIndex, vi) << d->name();
        EXPECT_TRUE(g.playersFinished.empty()) << d->name();
        EXPECT_EQ(boardText(*d), boards[d->name()]) << d->name();
        auto* die = g.playerObjects.at(vi)->dice->get<GameDiceController>();
        EXPECT_EQ(die->steps, faces[d->name()]) << d->name() << ": no throw started";
        // Covers the chat and emoji rows, which carry the victim's id: its bubble must stay
        // hidden.
        EXPECT_FALSE(g.playerObjects.at(vi)->ChatBubble->activeSelf()) << d->name();
    }
    // NextPlayerTurnForTheVictim names the player already on turn, so accepting it would leave
    // currentPlayerIndex unchanged; only this trace line would reveal a restarted turn.
    EXPECT_EQ(m.countTraced(victim->name(), "log: MYTURNONLY"), 0) << "the turn was not restarted";
    for (platform::Device* d : m.devices) {
        if (d == forger) continue;
        // Catches a throw that would leave steps at its old value and so pass the comparison
        // above.
        EXPECT_EQ(m.countTraced(d->name(), "sound: diceSound"), 0) << d->name();
    }
}

// Each row but one puts the victim's index or id in the event while the forger's connection sends
// it. NextPlayerTurnOutOfTurn instead gives the forger's true index, at a moment when it is not
// the forger's turn. Parameters a row does not need stay unnamed.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForgedEvent,
    testing::Values(Forgery{"DiceRoll",
                            [](platform::RoomClient& r, int v, const std::string&, int) {
                                // Claims a throw of 6 by the player on turn, who has not touched
                                // the die.
                                protocol::send(r, protocol::DiceRoll{6, v});
                            }},
                    Forgery{"PawnMove",
                            [](platform::RoomClient& r, int v, const std::string&, int) {
                                protocol::send(r, protocol::PawnMove{0, v, 6});
                            }},
                    Forgery{"PawnRemove",
                            [](platform::RoomClient& r, int v, const std::string&, int) {
                                protocol::send(r, protocol::PawnRemove{v, 0});
                            }},
                    Forgery{"NextPlayerTurnForTheVictim", [](platform::RoomClient& r, int v, const std::string&,
                                                             int) { protocol::send(r, protocol::NextPlayerTurn{v}); }},
                    Forgery{"NextPlayerTurnOutOfTurn", [](platform::RoomClient& r, int, const std::string&,
                                                          int f) { protocol::send(r, protocol::NextPlayerTurn{f}); }},
                    Forgery{"FinishedGame", [](platform::RoomClient& r, int, const std::string& id,
                                               int) { protocol::send(r, protocol::FinishedGame{id}); }},
                    Forgery{"ChatInAnotherName",
                            [](platform::RoomClient& r, int, const std::string& id, int) {
                                // Carries the victim's id, as chat events name their player by id
                                // and not by index.
                                protocol::send(r, protocol::SendChatMessage{"hi", id});
                            }},
                    Forgery{"EmojiInAnotherName",
                            [](platform::RoomClient& r, int, const std::string& id, int) {
                                protocol::send(r, protocol::SendChatEmojiMessage{1, id});
                            }}),
    [](const testing::TestParamInfo<Forgery>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace match_multi
