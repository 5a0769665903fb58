// The player panels and social actions of a live match: the left and finished looks, the
// information window, the friend request to a bot, the social share and leaving to the menu.
#include <gtest/gtest.h>

#include <string>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/player_avatar_controller.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/social_share.h"
#include "platform/widgets.h"
#include "tests/match/match_fixture.h"

namespace match_test {
namespace {

// The panel is reached through the local device's player list, because m.player() without a device
// means the local one. AvatarObject and its PlayerAvatarController must exist: nothing is checked
// before the dereference.
PlayerAvatarController& panelOf(LiveMatch& m, int playerIndex) {
    return *m.player(playerIndex).AvatarObject->get<PlayerAvatarController>();
}

// An object that find() does not return counts as not shown, so a false result covers both a
// hidden window and a name that matches nothing.
bool shown(LiveMatch& m, const char* name) {
    platform::SceneObject* o = m.local->scenes().find(name);
    return o && o->activeInHierarchy();
}

// Leaves the room as device d would: the scope makes d the current device for the call. The other
// device learns of it only as frames run, so the tests run 0.3 seconds before they look at its
// panels.
void leave(platform::Device& d) {
    platform::DeviceScope scope(d);
    platform::onlineServices(d).rooms->leaveRoom();
}

TEST(Panels, APlayerWhoLeftShowsTheMarkAndCannotBeInspected) {
    LiveMatch m({.bots = 1, .remoteHuman = true});
    m.start();
    const int b = m.remoteIndex();
    // The id is copied into a string of its own, so the click and the comparison further down do
    // not depend on the player's entry after the departure.
    const std::string bId = m.player(b).id;
    leave(*m.remote);
    m.runSeconds(0.3);
    PlayerAvatarController& panel = panelOf(m, b);
    EXPECT_FALSE(panel.Active);
    EXPECT_FALSE(panel.finished);
    EXPECT_TRUE(panel.leftRoomObject->activeSelf());
    EXPECT_EQ(panel.Name->text, "");
    EXPECT_TRUE(m.traced("sound: PlayerLeftRoomAudio"));
    // Three seats are taken, by the local player, the remote one and one bot; one departure leaves
    // 2.
    EXPECT_EQ(m.gui().ActivePlayersInRoom, 2);
    {
        platform::DeviceScope scope(*m.local);
        m.gui().ButtonClick(bId);
    }
    EXPECT_FALSE(shown(m, "PlayerInfoWindow"));
    // The click still records whose panel was touched; only the window stays closed.
    EXPECT_EQ(m.gui().CurrentPlayerID, bId);
}

// A departure reaches each device at its own moment: the leaver's pawns stay on the board until the
// turn passes its seat, so that a bot's turn in between meets the same board on every device.
TEST(Panels, ALeaversPawnsStayUntilTheTurnPassesItsSeat) {
    LiveMatch m({.bots = 1, .remoteHuman = true});
    m.start();
    const int b = m.remoteIndex();
    // The pawn has to be placed before B leaves, since place() changes the board on both devices.
    m.place(b, 0, 5);
    leave(*m.remote);
    m.runSeconds(0.3);
    EXPECT_TRUE(panelOf(m, b).leftRoomObject->activeSelf()) << "the seat shows the departure at once";
    EXPECT_EQ(m.pawn(b, 0).currentPosition, 5);
    ASSERT_TRUE(m.throwDie(1));  // nothing can move: the turn passes after a second
    // Waits in steps of half a second, at most 40 of them or 20 seconds, and stops as soon as the
    // pawn is back in its yard (-1). The check after the loop tells that end from running out of
    // steps.
    for (int i = 0; i < 40 && m.pawn(b, 0).currentPosition != -1; ++i) m.runSeconds(0.5);
    EXPECT_EQ(m.pawn(b, 0).currentPosition, -1);
    EXPECT_TRUE(m.traced("log: The turn passes " + m.player(b).id + "'s seat: its pawns go home"));
    EXPECT_NE(m.gui().currentPlayerIndex, b);
}

TEST(Panels, APlayerWhoLeavesAfterFinishingKeepsTheFinishedLook) {
    LiveMatch m({.bots = 1, .remoteHuman = true, .remoteFirst = true});
    m.start();
    const int b = m.remoteIndex();
    {
        platform::DeviceScope scope(*m.remote);
        // Sent from B's own room service with B's id as content. The local panel shows the finish
        // only after the event has arrived, hence the 0.2 seconds before it is read.
        platform::onlineServices(*m.remote).rooms->raiseEvent(178, m.player(b).id);
    }
    m.runSeconds(0.2);
    PlayerAvatarController& panel = panelOf(m, b);
    ASSERT_TRUE(panel.finished);
    EXPECT_TRUE(panel.Crown->activeSelf()) << "the first to finish wears the crown";
    EXPECT_TRUE(panel.Position->gameObject().activeSelf());
    // Drops the lines of the finish, so that the trace checks below speak of the departure alone.
    m.clearTrace();
    leave(*m.remote);
    m.runSeconds(0.3);
    EXPECT_TRUE(m.traced("log: Player disconnected: " + m.player(b).id));
    EXPECT_FALSE(panel.leftRoomObject->activeSelf());
    EXPECT_FALSE(m.traced("sound: PlayerLeftRoomAudio"));
    // The count went from 3 to 2 when B finished; a second deduction for leaving would make it 1.
    EXPECT_EQ(m.gui().ActivePlayersInRoom, 2) << "a finished player is not counted again";
}

TEST(Panels, InspectingABotAndAskingItForFriendship) {
    // The default options seat the local player and one bot, with the local player's turn first.
    LiveMatch m({});
    m.start();
    const int bot = m.firstBot();
    {
        platform::DeviceScope scope(*m.local);
        m.gui().ButtonClick(m.player(bot).id);
    }
    ASSERT_TRUE(shown(m, "PlayerInfoWindow"));
    EXPECT_TRUE(shown(m, "AddFriendButtonClick"));
    EXPECT_FALSE(shown(m, "editProfileButton"));
    EXPECT_EQ(m.local->scenes().find("PlayerInfoName")->get<platform::Text>()->text, m.player(bot).name);
    // touch() presses the button only if it is touchable, so this also proves that the friend
    // button is enabled for a bot.
    ASSERT_TRUE(m.touch("AddFriendButtonClick"));
    EXPECT_TRUE(m.traced("log: Add Friend - It's bot!"));
    EXPECT_TRUE(shown(m, "addedFriendWindow"));
}

// Stands in for the platform's share dialog. It calls done before shareLink returns, so result
// must be set before the share is started; the call count and the last address and title are kept
// for the checks.
struct FakeShare : platform::SocialShare {
    platform::ShareLinkResult result;
    int calls = 0;
    std::string address, title;
    void shareLink(const std::string& a, const std::string& t,
                   std::function<void(const platform::ShareLinkResult&)> done) override {
        ++calls;
        address = a;
        title = t;
        done(result);
    }
};

// The share pays only a social-account player whose share went through without a post id.
TEST(Panels, SocialShareOutcomes) {
    // One outcome of the share. The result's fields are, in order, the cancelled flag, the error
    // text and the post id; a null line means that no trace line is checked.
    struct Case {
        const char* loggedType;
        platform::ShareLinkResult result;
        int coinsAdded;
        const char* line;
    };
    const Case cases[] = {
        {"Guest", {}, 0, nullptr},
        {"Facebook", {true, "", ""}, 0, "log: ShareLink Error: cancelled"},
        {"Facebook", {false, "no network", ""}, 0, "log: ShareLink Error: no network"},
        {"Facebook", {false, "", "post-7"}, 0, "log: post-7"},
        {"Facebook", {}, 50, "log: ShareLink success!"},
    };
    for (const Case& c : cases) {
        // Each case gets a match of its own, so neither coins nor trace lines carry over from the
        // case before.
        LiveMatch m({});
        FakeShare share;
        share.result = c.result;
        platform::socialShare(*m.local) = &share;
        m.local->prefs().setString("LoggedType", c.loggedType);
        // The balance is read just before the share and compared as a difference, so the starting
        // amount does not matter.
        const int coins = GameManager::of(*m.local).myPlayerData.GetCoins();
        {
            platform::DeviceScope scope(*m.local);
            m.gui().FacebookShare();
        }
        m.runSeconds(0.2);
        // A guest never reaches the share service: the call count stays 0 and the address and
        // title have nothing to check.
        EXPECT_EQ(share.calls, std::string(c.loggedType) == "Facebook" ? 1 : 0) << c.loggedType;
        if (share.calls) {
            EXPECT_EQ(share.title, "Ludoria is best ludo game, Download it from play store");
            EXPECT_NE(share.address.find("details?id="), std::string::npos) << share.address;
        }
        if (c.line) {
            EXPECT_TRUE(m.traced(c.line)) << c.line;
        }
        EXPECT_EQ(GameManager::of(*m.local).myPlayerData.GetCoins(), coins + c.coinsAdded)
            << (c.line ? c.line : "guest");
        // share is declared after m and is therefore destroyed first. Clearing the device's
        // pointer keeps it from pointing at a dead object while the match is torn down.
        platform::socialShare(*m.local) = nullptr;
    }
}

TEST(Panels, LeavingFromTheFinishWindowGoesToTheMenu) {
    LiveMatch m({.type = MyGameType::TwoPlayer});
    m.start();
    {
        platform::DeviceScope scope(*m.local);
        // Ends the match by hand, which opens the finish window whose leave button is touched
        // next.
        m.gui().StopAndFinishGame();
    }
    ASSERT_TRUE(m.gui().FinishWindowActive);
    ASSERT_TRUE(m.touch("LeaveGameFromFinishWindow"));
    m.runSeconds(0.2);
    EXPECT_TRUE(m.traced("log: Simple inside if block"));
    EXPECT_EQ(m.local->prefs().getInt("GamesPlayed"), 2) << "read with default 1, so the first leave stores 2";
    EXPECT_EQ(m.local->scenes().activeSceneName(), "MenuScene");
    auto& gm = GameManager::of(*m.local);
    // Leaving also resets the lobby state for the next match: no room ownership, and a ready count
    // of 1.
    EXPECT_FALSE(gm.roomOwner);
    EXPECT_EQ(gm.readyPlayersCount, 1);
    EXPECT_FALSE(platform::onlineServices(*m.local).rooms->inRoom());
}

}  // namespace
}  // namespace match_test
