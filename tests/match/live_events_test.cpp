// Events received by a live match: only a player's own connection may speak for that player and
// only the player on turn moves the board; chat reaches the sender's bubble.
#include <gtest/gtest.h>

#include <string>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/photon_chat_listener2.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

void raiseFrom(platform::Device& d, uint8_t code, const platform::EventContent& content) {
    // The scope makes d the current device while it lives, so the event goes out through d's own
    // connection. The receiver judges the sender by that connection, whatever id the content
    // names.
    platform::DeviceScope scope(d);
    platform::onlineServices(d).rooms->raiseEvent(code, content);
}

int droppedLines(const LiveMatch& m) {
    int n = 0;
    for (const auto& l : m.trace()) n += l.rfind("log: Dropped", 0) == 0;
    return n;
}

std::string bubbleText(LiveMatch& m, int playerIndex) {
    platform::SceneObject* o = m.player(playerIndex).ChatBubbleText;
    // A missing object, a missing Text and an empty phrase all read as an empty string, so a
    // comparison of two readings cannot tell them apart.
    return o && o->get<platform::Text>() ? o->get<platform::Text>()->text : std::string();
}

// Device B forges events while the local player (A) is on turn: each one is dropped, with a log
// line, and changes nothing; B's own events, early, wait for B's turn.
TEST(ReceivedEvents, ForgedOrOutOfTurnEventsAreDropped) {
    LiveMatch m({.bots = 1, .remoteHuman = true});
    m.start();
    const int a = m.me(), b = m.remoteIndex();
    const std::string aId = m.gui().myId;
    ASSERT_EQ(m.gui().currentPlayerIndex, a);
    struct Case {
        const char* what;
        uint8_t code;
        platform::EventContent content;
    };
    const Case cases[] = {
        {"a throw named for the player on turn by someone else", 50, "6;" + std::to_string(a)},
        {"a move named for the player on turn by someone else", 51, "0;" + std::to_string(a) + ";6"},
        {"a pawn removal for another player", 52, std::to_string(a) + ";0"},
        {"a turn end for another player", 172, static_cast<int32_t>(a)},
        {"a finish for another player", 178, aId},
        {"a chat phrase signed with another id", 175, "Hi;" + aId},
        {"an emoji signed with another id", 176, "3;" + aId},
        {"a friend request signed with another id", 177, aId + ";A;" + aId},
    };
    m.place(a, 0, 5);
    const std::string bubbleBefore = bubbleText(m, a);
    for (const Case& c : cases) {
        const int before = droppedLines(m);
        raiseFrom(*m.remote, c.code, c.content);
        m.runSeconds(1.5);
        EXPECT_EQ(droppedLines(m), before + 1) << c.what;
        EXPECT_EQ(m.gui().currentPlayerIndex, a) << c.what;
        EXPECT_EQ(m.pawn(a, 0).currentPosition, 5) << c.what;
        EXPECT_TRUE(m.gui().playersFinished.empty()) << c.what;
        EXPECT_EQ(bubbleText(m, a), bubbleBefore) << c.what;
    }
    EXPECT_FALSE(m.traced("log: Set dice value called"));
    EXPECT_FALSE(m.local->scenes().findIncludingInactive("FriendRequestDialog")->activeInHierarchy());
    EXPECT_EQ(m.board().heldEvents(), 0u);
    // The sender's own throw, move and turn end before its turn: kept for it, nothing applied yet.
    const int dropped = droppedLines(m);
    raiseFrom(*m.remote, 50, "6;" + std::to_string(b));
    raiseFrom(*m.remote, 51, "0;" + std::to_string(b) + ";6");
    raiseFrom(*m.remote, 172, static_cast<int32_t>(b));
    m.runSeconds(1.5);
    EXPECT_EQ(m.board().heldEvents(), 3u);
    EXPECT_EQ(droppedLines(m), dropped);
    EXPECT_EQ(m.gui().currentPlayerIndex, a);
    EXPECT_FALSE(m.traced("log: Set dice value called"));
}

// The same kinds of event from the right sender at the right time are applied.
TEST(ReceivedEvents, TheOwnersEventsAreApplied) {
    LiveMatch m({.bots = 1, .remoteHuman = true, .remoteFirst = true});
    m.start();
    const int b = m.remoteIndex();
    ASSERT_EQ(m.gui().currentPlayerIndex, b);
    const std::string bId = m.gui().playerObjects[b]->id;
    raiseFrom(*m.remote, 50, "4;" + std::to_string(b));
    m.runSeconds(1.5);
    EXPECT_TRUE(m.traced("log: Set dice value called"));
    EXPECT_FALSE(m.pawn(m.me(), 0).highlight->activeSelf()) << "a watched throw marks nothing";
    // The pawn is put on the track by hand, because the 4 thrown could not free it from the yard;
    // 5 plus 4 then ends on 9.
    m.place(b, 0, 5);
    raiseFrom(*m.remote, 51, "0;" + std::to_string(b) + ";4");
    m.runSeconds(1.5);
    EXPECT_EQ(m.pawn(b, 0).currentPosition, 9);
    EXPECT_EQ(m.gui().currentPlayerIndex, b) << "the mover's own device ends its turn";
    // The text holds two separators. Splitting at the last one yields ;D and the id, whereas
    // splitting at the first would yield an empty phrase and a wrong id.
    raiseFrom(*m.remote, 175, ";D;" + bId);
    m.runSeconds(0.2);
    EXPECT_EQ(bubbleText(m, b), ";D") << "a phrase holding the separator arrives whole";
    EXPECT_TRUE(m.traced("log: Received message ;D from " + bId));
    raiseFrom(*m.remote, 176, "999;" + bId);
    m.runSeconds(0.2);
    platform::SceneObject* image = m.player(b).ChatbubbleImage;
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->activeSelf());
    EXPECT_FALSE(m.player(b).ChatBubbleText->activeSelf());
    const auto& emoji = m.gui().emojiSprites;
    ASSERT_FALSE(emoji.empty());
    EXPECT_EQ(image->get<platform::Image>()->picture, emoji.back()) << "a number past the last emoji shows the last";
    raiseFrom(*m.remote, 172, static_cast<int32_t>(b));
    m.runSeconds(0.2);
    EXPECT_NE(m.gui().currentPlayerIndex, b);
}

// A turn end that arrives while the watched move is still on its way waits for it to land, so
// every device hands the turn on with the same board.
TEST(ReceivedEvents, TurnEndWaitsForTheWatchedMoveToLand) {
    LiveMatch m({.bots = 1, .remoteHuman = true, .remoteFirst = true});
    m.start();
    const int b = m.remoteIndex();
    m.place(b, 0, 5);
    raiseFrom(*m.remote, 51, "0;" + std::to_string(b) + ";6");
    raiseFrom(*m.remote, 172, static_cast<int32_t>(b));
    raiseFrom(*m.remote, 50, "4;" + std::to_string(b));  // belongs to b's next turn
    m.runSeconds(0.2);
    ASSERT_TRUE(m.pawn(b, 0).moving());
    EXPECT_EQ(m.board().heldEvents(), 2u);
    EXPECT_EQ(m.gui().currentPlayerIndex, b) << "held while the pawn hops";
    m.settle();
    m.cluster.step();
    EXPECT_EQ(m.pawn(b, 0).currentPosition, 11);
    EXPECT_NE(m.gui().currentPlayerIndex, b) << "applied once the pawn is home on its square";
    EXPECT_EQ(m.board().heldEvents(), 1u) << "the later throw waits for b's next turn";
    EXPECT_EQ(droppedLines(m), 0);
}

TEST(Chat, SendingAPhraseFillsTheLocalBubbleAndClosesTheWindow) {
    LiveMatch m({.bots = 1, .remoteHuman = true});
    m.start();
    const platform::Text* label = m.local->scenes().find("ChatButton")->get<platform::Text>();
    ASSERT_TRUE(m.touch("ChatButton"));
    EXPECT_TRUE(m.local->scenes().findIncludingInactive("chatWindow")->activeSelf());
    EXPECT_EQ(label->text, "X");
    ASSERT_TRUE(m.touch("ChatPhrase0"));
    EXPECT_TRUE(m.traced("log: Button Clicked Please don't kill"));
    EXPECT_FALSE(m.local->scenes().findIncludingInactive("chatWindow")->activeSelf());
    EXPECT_EQ(label->text, "CHAT");
    EXPECT_EQ(bubbleText(m, m.me()), "Please don't kill");
    EXPECT_FALSE(m.player(m.me()).ChatbubbleImage->activeSelf());
    platform::SceneObject* bubble = m.player(m.me()).ChatBubble;
    EXPECT_TRUE(bubble->activeSelf());
    // The phrase needs time to travel to the other device before its scene is read.
    m.runSeconds(0.2);
    // On B the phrase shows in A's bubble.
    const PlayerObject& aOnB = *m.gui(m.remote).playerObjects[m.me()];
    EXPECT_EQ(aOnB.ChatBubbleText->get<platform::Text>()->text, "Please don't kill");
    EXPECT_TRUE(aOnB.ChatBubble->activeSelf());
    m.runSeconds(3.0);
    EXPECT_FALSE(bubble->activeSelf()) << "the bubble hides again after its animation";
    EXPECT_FALSE(aOnB.ChatBubble->activeSelf());
}

// A friend request opens the dialog only on its target, and not when the player refuses requests;
// it waits while the match runs (nothing pops up over the board) and shows once the match is over.
TEST(ReceivedEvents, FriendRequestReachesOnlyItsTargetOnceTheMatchIsOver) {
    struct Case {
        int refuse;
        bool toLocal;
        bool opens;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{0, false, false}}) {
        LiveMatch m({.bots = 1, .remoteHuman = true});
        m.local->prefs().setInt("EnableFriendsRequestes", c.refuse);
        m.start();
        const std::string bId = m.player(m.remoteIndex()).id;
        const std::string target = c.toLocal ? m.gui().myId : "_BOT1";
        // Sent twice: one request.
        raiseFrom(*m.remote, 177, bId + ";B;x;" + target);
        raiseFrom(*m.remote, 177, bId + ";B;x;" + target);
        m.runSeconds(0.2);
        platform::SceneObject* dialog = m.local->scenes().findIncludingInactive("FriendRequestDialog");
        EXPECT_FALSE(dialog->activeInHierarchy()) << "shown while the match runs";
        EXPECT_EQ(m.gui().invitiationDialog->get<PhotonChatListener2>()->waiting().size(), c.opens ? 1u : 0u);
        EXPECT_EQ(m.traced("log: Invitations OFF"), c.refuse == 1);
        m.gui().ShowGameFinishWindow();
        m.runSeconds(0.2);
        EXPECT_EQ(dialog->activeInHierarchy(), c.opens) << c.refuse << c.toLocal;
        if (c.opens) {
            EXPECT_EQ(m.local->scenes().find("FriendRequestText")->get<platform::Text>()->text,
                      "B;x wants to add you to Friends")
                << "a name holding the separator arrives whole";
            ASSERT_TRUE(m.touch("RejectFriend"));
            EXPECT_FALSE(dialog->activeInHierarchy());
        }
        // Once the match is over, a request shows at once.
        raiseFrom(*m.remote, 177, bId + ";B;x;" + target);
        m.runSeconds(0.2);
        EXPECT_EQ(dialog->activeInHierarchy(), c.opens);
    }
}

// The window offers pack 0 always and each bought pack besides; bought chat packs add phrases.
TEST(Chat, WindowOffersTheBoughtPacks) {
    struct Case {
        const char* emoji;
        const char* chats;
        std::size_t emojiButtons;
        std::size_t phraseButtons;
    };
    // Pack ids are listed in single quotes with nothing between them. Each extra emoji pack adds
    // 12 buttons, so '0' gives 24 and '0''3' gives 36; the one chat pack adds 6 phrases to the
    // basic 18.
    for (const Case& c : {Case{"", "", 12, 18}, Case{"'0'", "", 24, 18}, Case{"'0''3'", "'1'", 36, 24}}) {
        LiveMatch m({});
        platform::DeviceScope scope(*m.local);
        // The record is replaced before the scene is loaded again, so that the window is filled
        // from the new packs.
        GameManager::of(*m.local).myPlayerData =
            MyPlayerData({{"Emoji", c.emoji}, {"Chats", c.chats}, {"Coins", "5000"}}, true);
        m.local->scenes().loadScene("GameScene");
        m.cluster.step();
        auto* emoji = m.local->scenes().findIncludingInactive("horizontalEmojiView");
        auto* phrases = m.local->scenes().findIncludingInactive("gridView");
        ASSERT_TRUE(emoji && phrases);
        EXPECT_EQ(emoji->children().size(), c.emojiButtons) << "emoji " << c.emoji;
        EXPECT_EQ(phrases->children().size(), c.phraseButtons) << "chats " << c.chats;
    }
}

}  // namespace
}  // namespace match_test
