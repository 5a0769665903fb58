// The friends panel: rows as records arrive, cut names, the filter, online marks, challenges and
// removal, and a long list made over several frames.
#include <gtest/gtest.h>

#include <string>

#include "app/headless/test_device.h"
#include "friends/facebook_friends_menu.h"
#include "friends/play_fab_friend_script.h"
#include "online/lobby/game_manager.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "tests/friends/friends_fakes.h"

namespace {

using app::headless::TestDevice;

// Drives the friends panel of the real menu scene on a headless device, with fakes in place of the
// backend and the chat. A test fills the backend with friends, loads the scene, presses the button
// that opens the panel and runs frames until the answers have become rows. It then reads those
// rows by their shown name or by their friend's id. The fakes are hooked into the device before a
// scene is loaded, and the scene is left again before they are destroyed.
class FriendsTest : public ::testing::Test {
protected:
    FriendsTest() {
        platform::onlineServices(t.device()).backend = &backend;
        platform::onlineServices(t.device()).chat = &chat;
    }
    // This body runs before the members are destroyed, so device, backend and chat all still exist
    // while the scene changes.
    ~FriendsTest() override {
        t.loadScene("Main_Menu_local");  // the panel lets go of the fakes before they go
    }
    // The menu pointer belongs to the scene just loaded, so it is fetched after loadScene. Tests
    // that must act between loading and the button press repeat these steps themselves instead of
    // calling this.
    void open() {
        t.loadScene("MenuScene");
        menu = t.find("FacebookFriendsMenu")->get<FacebookFriendsMenu>();
        t.press("FriendsButton");
        t.runFrames(40);
    }
    // Rows hidden by the filter stay in friendsObjects but are inactive, so they are skipped here.
    // The text is the label's, which means a long name comes back already cut.
    std::vector<std::string> shownNames() {
        std::vector<std::string> out;
        for (platform::SceneObject* row : menu->friendsObjects)
            if (row->activeSelf()) out.push_back(row->findChild("FriendName")->get<platform::Text>()->text);
        return out;
    }
    // Finds a row whether or not it is active, and gives nullptr when no row carries the id.
    PlayFabFriendScript* rowOf(const std::string& id) {
        for (platform::SceneObject* row : menu->friendsObjects)
            if (auto* s = row->get<PlayFabFriendScript>(); s && s->playfabID == id) return s;
        return nullptr;
    }

    // Made before the device and ended after it: the room manager lets go of the chat at its end.
    friends_test::FakeChat chat;
    TestDevice t;
    // Needs the device at construction, so it is declared after it; members end in reverse order,
    // so it also goes before the device does.
    friends_test::FriendsBackend backend{t.device()};
    // Null until open() or a test body sets it; shownNames() and rowOf() dereference it without a
    // check.
    FacebookFriendsMenu* menu = nullptr;
};

TEST_F(FriendsTest, NamesAreCutAfterTwelveCharactersAndOnlyNamedFriendsShow) {
    backend.addFriend("A1", "Thirteen char");        // 13: whole
    backend.addFriend("A2", "Fourteen chars");       // 14: cut
    // The tags count as 11 characters and the line break is the twelfth, so the cut drops "name"
    // and puts the dots on the new line.
    backend.addFriend("A3", "<b>Bold</b>\nname");    // shown as it stands
    // The twelve letters take 15 bytes in UTF-8; a cut at byte 12 would split the "ö" in two.
    backend.addFriend("A5", "Zoë Ålström-Nyberg");   // cut after 12 letters, not 12 bytes
    backend.friends.push_back({"A4", "A4", false});  // no record: never shown
    open();
    EXPECT_TRUE(t.find("FriendsWindow")->activeSelf());
    EXPECT_EQ(shownNames(),
              (std::vector<std::string>{"Thirteen char", "Fourteen cha...", "<b>Bold</b>\n...", "Zoë Ålström-..."}));
    // Watching follows the friends list and not the rows: A4 has no row but is watched too, last
    // because it was added last.
    EXPECT_EQ(chat.watched, (std::vector<std::string>{"A1", "A2", "A3", "A5", "A4"}));
    EXPECT_EQ(GameManager::of(t.device()).friendsIDForStatus, chat.watched);
}

// A display name is the friend's own choice: one that names another player's id must not show
// that player's name and avatar on a row whose challenge goes to the friend.
TEST_F(FriendsTest, ARowShowsTheRecordOfTheFriendsIdWhateverItsDisplayName) {
    backend.addFriend("CARL", "Carl", "3");
    backend.friends.push_back({"BEA", "CARL", false});
    backend.records["BEA"] = {{"PlayerName", "Bea"}, {"AvatarIndex", "1"}};
    open();
    // A lookup by display name would give "Carl" twice here.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Carl", "Bea"}));
    PlayFabFriendScript* bea = rowOf("BEA");
    ASSERT_NE(bea, nullptr);
    EXPECT_EQ(bea->gameObject().findChild("FriendName")->get<platform::Text>()->text, "Bea");
    // The rows read their friends' ids (the menu also reads its own balance when it opens).
    std::vector<std::string> rowReads;
    for (const auto& id : backend.reads)
        if (id != backend.ownId) rowReads.push_back(id);
    EXPECT_EQ(rowReads, (std::vector<std::string>{"CARL", "BEA"}));
}

TEST_F(FriendsTest, FilterKeepsNamesContainingItInAnyCase) {
    backend.addFriend("A1", "Alexandra");
    backend.addFriend("A2", "Bob");
    backend.addFriend("A3", "SALEX");
    open();
    menu->filterInputField->setText("aLEx");
    // The match may start anywhere: "alex" opens the first name and ends the other.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Alexandra", "SALEX"}));
    menu->filterInputField->setText("");
    EXPECT_EQ(shownNames().size(), 3u);
}

TEST_F(FriendsTest, StatusTwoIsGreenOnlineThreeChangesNothingEarlyReportsStillShow) {
    backend.addFriend("A1", "Ann");
    backend.addFriend("A2", "Ben");
    t.loadScene("MenuScene");
    menu = t.find("FacebookFriendsMenu")->get<FacebookFriendsMenu>();
    // No row exists yet, so this report can only show later if it is kept and applied when the row
    // is made.
    chat.report("A2", 2);  // before the panel opens: kept in GameManager
    t.press("FriendsButton");
    t.runFrames(10);
    // Fatal on failure, because the lines below dereference both rows.
    ASSERT_TRUE(rowOf("A1") && rowOf("A2"));
    EXPECT_EQ(rowOf("A2")->statusIndicatorText->text, "Online");
    chat.report("A1", 2);
    EXPECT_EQ(rowOf("A1")->statusIndicatorText->text, "Online");
    EXPECT_EQ(rowOf("A1")->statusIndicator->color, platform::Color::rgb(0x2eaa4a));
    // The report does arrive, as the log line checked at the end proves, but the label keeps what
    // the earlier 2 gave it.
    chat.report("A1", 3);
    EXPECT_EQ(rowOf("A1")->statusIndicatorText->text, "Online");
    chat.report("A1", 0);
    EXPECT_EQ(rowOf("A1")->statusIndicatorText->text, "Offline");
    EXPECT_EQ(rowOf("A1")->statusIndicator->color, platform::Color::rgb(0xe53935));
    EXPECT_TRUE(t.traced("log: Status change for: A1 to: 3"));
}

TEST_F(FriendsTest, ChallengeSendsStakeAndRoomCodeAndClosesThePanel) {
    backend.addFriend("A1", "Ann");
    std::vector<std::pair<std::string, std::string>> sent;
    t.loadScene("MenuScene");
    menu = t.find("FacebookFriendsMenu")->get<FacebookFriendsMenu>();
    // Replaces the sending step, so the test sees the exact id and text of each challenge.
    menu->sendChallenge = [&](const std::string& id, const std::string& text) { sent.emplace_back(id, text); };
    GameManager& gm = GameManager::of(t.device());
    gm.payoutCoins = 5000;
    // The text is the stake, a semicolon and the room code. An empty code still leaves the
    // semicolon: "5000;" against "5000;12345678".
    for (const char* code : {"", "12345678"}) {
        gm.privateRoomID = code;
        t.press("FriendsButton");
        t.runFrames(10);
        // On the second pass this also shows that reopening does not add to rows left from the
        // first.
        ASSERT_EQ(menu->friendsObjects.size(), 1u);
        menu->friendsObjects[0]->findChild("InviteFriendButton")->get<platform::Button>()->click();
        EXPECT_FALSE(t.find("FriendsWindow")->activeSelf());
        EXPECT_TRUE(menu->friendsObjects.empty());
    }
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{{"A1", "5000;"}, {"A1", "5000;12345678"}}));
}

TEST_F(FriendsTest, RemovalAsksFirstAndAFailureKeepsTheRow) {
    backend.addFriend("A1", "Ann");
    backend.addFriend("A2", "Ben");
    open();
    menu->friendsObjects[0]->findChild("DeleteFriend")->get<platform::Button>()->click();
    EXPECT_TRUE(t.find("confirmDialog")->activeSelf());
    EXPECT_EQ(t.find("confirmDialogText")->get<platform::Text>()->text, "Remove Ann from your friends?");
    // Set before the confirmation, since pressing that button is what sends the removal.
    backend.nextRemoveStatus = platform::ServiceStatus::failure(platform::ServiceErrorCode::StorageFailed, "no");
    t.press("confirmDialogButton");
    t.runFrames(1);
    EXPECT_TRUE(t.traced("log: Error removing friend: 16"));
    EXPECT_EQ(shownNames().size(), 2u);

    // A default status is a success, so the same request now goes through; row 0 is still Ann
    // because the failure kept it.
    backend.nextRemoveStatus = {};
    menu->friendsObjects[0]->findChild("DeleteFriend")->get<platform::Button>()->click();
    t.press("confirmDialogButton");
    t.runFrames(1);
    EXPECT_EQ(backend.removed, std::vector<std::string>{"A1"});
    menu->FilterFriends();  // a removed friend does not come back
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Ben"});
}

TEST_F(FriendsTest, SocialPlayersSeeTheirInvitableFriendsAndABadAnswerIsOnlyLogged) {
    friends_test::FakeSocial social(t.device());
    // The fake is local to this test and ends before the fixture's destructor runs, so the pointer
    // is cleared again on the last line.
    platform::socialAccount(t.device()) = &social;
    t->prefs().setString("LoggedType", "Facebook");
    // Four entries give two rows. A numeric id and a bare string are dropped, while an entry with
    // a good id and an unusable name stays, with an empty name.
    social.answer.json = R"({"data": [{"id": "s1", "name": "Sam", "picture": {"data": {"url": "https://pics/s1"}}},
                                     {"id": 7, "name": "bad id"}, "not an object", {"id": "s2", "name": ["x"]}]})";
    open();
    ASSERT_EQ(social.queries.size(), 1u);
    EXPECT_EQ(social.queries[0], "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Sam", ""}));
    EXPECT_EQ(menu->friendsObjects[0]->findChild("InviteFriendButton")->get<platform::Text>()->text, "Invite");

    menu->hideFriends();
    // The error text comes first and the JSON second. The panel was hidden before, so the next
    // press opens it again and asks anew.
    social.answer = {"the network is down", ""};
    t.press("FriendsButton");
    t.runFrames(5);
    EXPECT_TRUE(t.traced("log: Something went wrong. the network is down"));
    platform::socialAccount(t.device()) = nullptr;
}

TEST_F(FriendsTest, TwoHundredFriendsArriveOverSeveralFramesAPageAtATime) {
    for (int i = 0; i < 200; ++i) backend.addFriend("F" + std::to_string(i), "Friend " + std::to_string(i));
    t.loadScene("MenuScene");
    menu = t.find("FacebookFriendsMenu")->get<FacebookFriendsMenu>();
    t.press("FriendsButton");
    t.runFrames(2);  // the list, then the records
    std::size_t before = menu->friendsObjects.size();
    // Two frames have run, so at most two batches of rows can exist; making the whole list in one
    // go would break this.
    EXPECT_LE(before, static_cast<std::size_t>(2 * menu->rowsPerFrame));
    t.runFrames(1);
    EXPECT_LE(menu->friendsObjects.size() - before, static_cast<std::size_t>(menu->rowsPerFrame));
    t.runFrames(60);
    EXPECT_EQ(menu->friendsObjects.size(), 200u);
    int drawn = 0;
    // Adding the bool counts the rows whose view is active. Rows of other pages stay in
    // friendsObjects with their view switched off, so the list holds 200 while 8 are drawn; 200 /
    // 8 gives the 25 pages below.
    for (platform::SceneObject* row : menu->friendsObjects) drawn += row->findChild("RowView")->activeSelf();
    EXPECT_EQ(drawn, 8) << "one page of rows is drawn";
    EXPECT_EQ(t.find("PageText")->get<platform::Text>()->text, "1 / 25");
}

}  // namespace
