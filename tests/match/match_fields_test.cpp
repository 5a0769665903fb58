// Every field the match's classes are known by can be inspected by that name (scenarios and
// tests read them), and a live scene prints them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/match/game_gui_controller.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "tests/match/match_fixture.h"

namespace {

// Checks that the match classes can be inspected by field name. The names are plain strings, so
// the compiler can't notice when a field is renamed or its registration dropped; these tests do. A
// table pairs each class with its expected fields, the first test looks every pair up in the
// registry, and the second reads a few fields from a live object and compares the printed text.
// Each entry gives the registered class name and the field names exactly as scenarios spell them.
struct ClassFields {
    const char* cls;
    std::vector<const char*> fields;
};

// The check runs one way: a listed name that isn't registered fails, while a registered field that
// isn't listed goes unnoticed. A new field needs a line here to be covered, and a renamed one has
// to change here and in its registration together.
const ClassFields kFields[] = {
    {"LudoPathObjectController", {"pawns", "isProtectedPlace"}},
    {"LudoPawnController",
     {"killedPawnSound",
      "inHomeSound",
      "pawnTop",
      "pawnTopMultiple",
      "pawnInJoint",
      "mainInJoint",
      "highlight",
      "isOnBoard",
      "ludoController",
      "path",
      "currentPosition",
      "singlePathSpeed",
      "MoveToStartPositionSpeed",
      "initScale",
      "index",
      "myTurn",
      "playerIndex",
      "sound",
      "initPosition",
      "canMakeJoint",
      "currentAudioSource"}},
    {"LudoGameController",
     {"dice", "GameGui", "gUIController", "Pawns1", "Pawns2", "Pawns3", "Pawns4", "steps", "nextShotPossible",
      "SixStepsCount", "botCounter", "botPawns"}},
    {"GameDiceController",
     {"hel", "diceValueSprites", "arrowObject", "diceValueObject", "diceAnim", "isMyDice", "LudoController",
      "controller", "button", "notInteractable", "steps", "doSix"}},
    {"DiceController2", {"mainDice"}},
    {"GameGUIController",
     {"playerObjects",
      "PlayersIDs",
      "names",
      "avatars",
      "myId",
      "myIndex",
      "currentPlayerIndex",
      "CurrentPlayerID",
      "ActivePlayersInRoom",
      "requiredToStart",
      "AllPlayersReady",
      "playersFinished",
      "iFinished",
      "FinishWindowActive",
      "firstPlacePrize",
      "secondPlacePrize",
      "SecondPlayerOnDiagonal",
      "colorRed",
      "colorBlue",
      "colorYellow",
      "colorGreen",
      "ludoBoard",
      "diceBackgrounds",
      "playersPawnsColors",
      "playersPawnsMultiple",
      "Players",
      "ActivePlayers",
      "PlayersTimers",
      "PlayersDices",
      "PlayersPawns",
      "HomeLockObjects",
      "PlayersChatBubbles",
      "PlayersChatBubblesText",
      "PlayersChatBubblesImage",
      "PlayersAvatarsButton",
      "triYel",
      "triGreen",
      "triBlue",
      "triRed",
      "myTurnSource",
      "oppoTurnSource",
      "emojiSprites",
      "mc",
      "stopBlink",
      "firstPrizeObject",
      "SecondPrizeObject",
      "firstPrizeText",
      "secondPrizeText",
      "WinSound",
      "GameFinishWindow",
      "TIPButtonObject",
      "TIPObject",
      "addedFriendWindow",
      "invitiationDialog"}},
    {"UpdatePlayerTimer",
     {"playerTime", "timer", "timeSoundsStarted", "audioSources", "GUIController", "myTimer", "paused"}},
    {"GameFinishWindowController",
     {"Window", "AvatarsMain", "AvatarsImage", "Names", "Backgrounds", "PrizeMainObjects", "prizeText",
      "placeIndicators"}},
    {"PhotonChatListener2", {"text", "rejectButton", "acceptButton", "addedFriendWindow", "friendID", "animator"}},
    {"PlayerAvatarController",
     {"Name", "Avatar", "leftRoomObject", "MainObject", "Crown", "Position", "PositionSprites", "Active", "finished",
      "PlayerLeftRoomAudio"}},
    {"PlayerInfoController",
     {"window", "avatar", "playername", "defaultAvatar", "TotalEarningsValue", "CurrentMoneyValue", "GamesWonValue",
      "WinRateValue", "TwoPlayerWinsValue", "FourPlayerWinsValue", "GamesPlayedValue", "FourPlayerWinsText", "index",
      "addFriendButton", "editProfileButton"}},
    {"ChatWindowController",
     {"gridView", "horizontalEmojiView", "ChatButton", "chatWindow", "myChatBubble", "myChatBubbleText",
      "myChatBubbleImage", "emojiSprites", "emojiPerPack", "packsCount"}},
};

TEST(MatchFields, EveryNamedFieldIsRegistered) {
    for (const ClassFields& c : kFields) {
        const platform::ClassInfo* info = platform::ClassRegistry::find(c.cls);
        // Stops the whole test, since info is dereferenced next. Classes further down the table
        // stay unchecked until this one is found.
        ASSERT_NE(info, nullptr) << c.cls;
        // A name may be registered as an instance field or as a static one, and either will do. A
        // missing field doesn't stop the loop, so one run reports all the missing fields of a
        // class.
        for (const char* f : c.fields) EXPECT_TRUE(info->field(f) || info->staticField(f)) << c.cls << "." << f;
    }
}

TEST(MatchFields, ALiveSceneReadsThem) {
    // The match is never started: the values read below are already set once the scene is built.
    match_test::LiveMatch m({});
    GameGUIController& g = m.gui();
    // The info describes the class and not one object, so each get below is handed the controller
    // to read from.
    const platform::ClassInfo* info = platform::ClassRegistry::find("GameGUIController");
    // A colour prints as its four channels in brackets. The expected channels go through
    // formatValue as well, so a value such as 250 / 255 = 0.98039... is rounded the same way on
    // both sides; the full alpha prints as a bare 1.
    EXPECT_EQ(platform::formatValue(info->field("colorRed")->get(&g)),
              "[" + platform::formatValue(250 / 255.0f) + ", " + platform::formatValue(12 / 255.0f) + ", " +
                  platform::formatValue(12 / 255.0f) + ", 1]");
    // The default match seats two players, and a whole number prints without decimals.
    EXPECT_EQ(platform::formatValue(info->field("ActivePlayersInRoom")->get(&g)), "2");
    // Only the text for an unset reference is ruled out, so the test doesn't depend on how the
    // sound's object is called.
    EXPECT_NE(platform::formatValue(info->field("myTurnSource")->get(&g)), "none") << "a sound prints as its object";
}

}  // namespace
