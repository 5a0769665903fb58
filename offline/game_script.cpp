// GameScript: its description, the member tables, scene start, per-frame upkeep, the blinking
// turn indicator and the turn hand-over.
#include "offline/game_script.h"

#include <span>

#include "offline/main_menu_script.h"
#include "offline/outside_calls.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "settings/main_control.h"

using offline::kBlue;
using offline::kGreen;
using offline::kRed;
using offline::kYellow;

// Ties the text names to members and operations. Code here also depends on the operation names:
// startRoutine and invokeRepeating look up "PlayersNotInitialized", "GameCompletedRoutine" and
// "StartBlink" by string, so renaming one here means changing those calls too.
void GameScript::describe(platform::ClassBuilder<GameScript>& b) {
    using G = GameScript;
    b.field("nored", &G::nored)
        .field("noyellow", &G::noyellow)
        .field("nogreen", &G::nogreen)
        .field("noblue", &G::noblue);
    b.field("myred", &G::myred)
        .field("myyellow", &G::myyellow)
        .field("myblue", &G::myblue)
        .field("mygreen", &G::mygreen);
    b.field("shake", &G::shake);
    b.field("redTurn", &G::redTurn).field("greenTurn", &G::greenTurn).field("yellowTurn", &G::yellowTurn);
    b.field("blueTurn", &G::blueTurn);
    b.field("totalBlueInHouse", &G::totalBlueInHouse).field("totalRedInHouse", &G::totalRedInHouse);
    b.field("totalGreenInHouse", &G::totalGreenInHouse).field("totalYellowInHouse", &G::totalYellowInHouse);
    b.field("frameRed", &G::frameRed).field("frameGreen", &G::frameGreen).field("frameBlue", &G::frameBlue);
    b.field("frameYellow", &G::frameYellow);
// Runs once per entry of the pawn list. The # operator turns the arguments into text and ## joins
// them into the member name, so an entry with red and 1 registers "redPlayer1_Border" for
// redPlayer1_Border. The macro is redefined for each group and must be undefined in between.
#define LUDO_PAWN_FIELD(lower, Upper, N, index) b.field(#lower "Player" #N "_Border", &G::lower##Player##N##_Border);
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
#define LUDO_PAWN_FIELD(lower, Upper, N, index) b.field(#lower "Player" #N "_Pos", &G::lower##Player##N##_Pos);
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
#define LUDO_PAWN_FIELD(lower, Upper, N, index) b.field(#Upper "Player" #N "_Button", &G::Upper##Player##N##_Button);
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
    b.field("blueScreen", &G::blueScreen).field("greenScreen", &G::greenScreen).field("redScreen", &G::redScreen);
    b.field("yellowScreen", &G::yellowScreen);
    b.field("playerTurn", &G::playerTurn).field("diceRoll", &G::diceRoll).field("DiceRollButton", &G::DiceRollButton);
    b.field("redDiceRollPos", &G::redDiceRollPos).field("greenDiceRollPos", &G::greenDiceRollPos);
    b.field("blueDiceRollPos", &G::blueDiceRollPos).field("yellowDiceRollPos", &G::yellowDiceRollPos);
    b.field("currentPlayer", &G::currentPlayer).field("currentPlayerName", &G::currentPlayerName);
#define LUDO_PAWN_FIELD(lower, Upper, N, index) b.field(#lower "Player" #N, &G::lower##Player##N);
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
#define LUDO_PAWN_FIELD(lower, Upper, N, index) b.field(#lower "Player" #N "_Steps", &G::lower##Player##N##_Steps);
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
    b.field("selectDiceNumAnimation", &G::selectDiceNumAnimation);
    b.field("dice1_Roll_Animation", &G::dice1_Roll_Animation).field("dice2_Roll_Animation", &G::dice2_Roll_Animation);
    b.field("dice3_Roll_Animation", &G::dice3_Roll_Animation).field("dice4_Roll_Animation", &G::dice4_Roll_Animation);
    b.field("dice5_Roll_Animation", &G::dice5_Roll_Animation).field("dice6_Roll_Animation", &G::dice6_Roll_Animation);
    b.field("redMovementBlocks", &G::redMovementBlocks).field("greenMovementBlocks", &G::greenMovementBlocks);
    b.field("yellowMovementBlocks", &G::yellowMovementBlocks).field("blueMovementBlocks", &G::blueMovementBlocks);
    b.field("confirmScreen", &G::confirmScreen).field("gameCompletedScreen", &G::gameCompletedScreen);
    b.field("redPlayerfirst", &G::redPlayerfirst).field("greenPlayersecond", &G::greenPlayersecond);
    b.field("Blueplayerthird", &G::Blueplayerthird).field("yellowplayerfourth", &G::yellowplayerfourth);
    b.field("redplayerText", &G::redplayerText).field("blueplayerText", &G::blueplayerText);
    b.field("GreenPlayerText", &G::GreenPlayerText).field("yellowPlayerText", &G::yellowPlayerText);
    b.field("triYellow", &G::triYellow).field("triBlue", &G::triBlue).field("triRed", &G::triRed);
    b.field("triGreen", &G::triGreen);

    // StartBlink is both called directly and repeated by name from start(), so it needs its entry
    // here.
    b.op("StartBlink", &G::StartBlink).op("DiceRoll", &G::DiceRoll);
    b.op("PlayersNotInitialized", &G::PlayersNotInitialized).op("InitializeDice", &G::InitializeDice);
    b.op("GameCompletedRoutine", &G::GameCompletedRoutine);
    b.op("yesGameCompleted", &G::yesGameCompleted).op("noGameCompleted", &G::noGameCompleted);
    b.op("yesMethod", &G::yesMethod).op("noMethod", &G::noMethod).op("ExitMethod", &G::ExitMethod);
// Each registered operation is a small method that calls movePawn with the index of its list
// entry, so the sixteen buttons share one procedure.
#define LUDO_PAWN_OP(lower, Upper, N, index) b.op(#lower "Player" #N "_UI", &G::lower##Player##N##_UI);
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_OP)
#undef LUDO_PAWN_OP
}

// Lets code loop over pawns by number instead of naming members. The table stores member pointers,
// not objects, so one static copy serves every instance. Rows take their place from the order of
// the pawn list, not from its index argument, so that list must stay in index order. The index is
// not range checked: it must be from 0 to kPawns - 1.
const GameScript::PawnMembers& GameScript::pawnMembers(int pawn) {
    static const PawnMembers kTable[offline::kPawns] = {
#define LUDO_PAWN_ROW(lower, Upper, N, index)                                                                      \
    {&GameScript::lower##Player##N##_Steps, &GameScript::lower##Player##N, &GameScript::Upper##Player##N##_Button, \
     &GameScript::lower##Player##N##_Border, &GameScript::lower##Player##N##_Pos},
        LUDO_OFFLINE_PAWNS(LUDO_PAWN_ROW)
#undef LUDO_PAWN_ROW
    };
    return kTable[pawn];
}

// The counterpart for colours. Rows are picked by position, so their order must agree with the
// numeric values of the colour constants, and the entries within a row must follow the field order
// of ColourMembers. Several entries share a type, so swapping two of them, such as frame and
// screen, would still compile.
const GameScript::ColourMembers& GameScript::colourMembers(int colour) {
    using G = GameScript;
    static const ColourMembers kTable[offline::kColours] = {
        {&G::redMovementBlocks, &G::totalRedInHouse, &G::frameRed, &G::redScreen, &G::redDiceRollPos, &G::redTurn,
         &G::nored, &G::triRed, &G::myred},
        {&G::greenMovementBlocks, &G::totalGreenInHouse, &G::frameGreen, &G::greenScreen, &G::greenDiceRollPos,
         &G::greenTurn, &G::nogreen, &G::triGreen, &G::mygreen},
        {&G::blueMovementBlocks, &G::totalBlueInHouse, &G::frameBlue, &G::blueScreen, &G::blueDiceRollPos, &G::blueTurn,
         &G::noblue, &G::triBlue, &G::myblue},
        {&G::yellowMovementBlocks, &G::totalYellowInHouse, &G::frameYellow, &G::yellowScreen, &G::yellowDiceRollPos,
         &G::yellowTurn, &G::noyellow, &G::triYellow, &G::myyellow},
    };
    return kTable[colour];
}

// Without a settings object, sound counts as off; the same holds for vibration below.
bool GameScript::soundOn() const { return shake && shake->soundcheck; }
bool GameScript::vibrationOn() const { return shake && shake->check; }

// Does nothing when the object is missing or has no audio source, so callers need not check.
void GameScript::playSceneSource(std::string_view objectName) {
    if (platform::SceneObject* o = device().scenes().find(objectName))
        if (auto* s = o->get<platform::AudioSource>()) s->play();
}

// Gives null outside 1 to 6. Callers use the result without a test, so they keep to that range.
GameScript::Obj GameScript::dieFace(int n) const {
    switch (n) {
        case 1:
            return dice1_Roll_Animation;
        case 2:
            return dice2_Roll_Animation;
        case 3:
            return dice3_Roll_Animation;
        case 4:
            return dice4_Roll_Animation;
        case 5:
            return dice5_Roll_Animation;
        case 6:
            return dice6_Roll_Animation;
        default:
            return nullptr;
    }
}

void GameScript::awake() {
    if (platform::SceneObject* container = device().scenes().find("StaticGameVariablesContainer"))
        offline::callIfPresent(offline::scriptOfClass(*container, "StaticGameVariablesController"),
                               "LocalPlayerEntered");
    // May stay null when the scene has no MainControl; soundOn and vibrationOn then answer false.
    shake = device().scenes().findObjectOfType<MainControl>();
}

void GameScript::start() {
    if (platform::Script* ads = offline::findScriptOfClass(device(), "AdMobManager")) {
        offline::callIfPresent(ads, "Destroybannerad");
        device().log().info("Destroy banner ad  now in offline mode ");
    }
    device().time().vSyncCount = 1;
    device().time().targetFrameRate = 30;
    // These labels go by the turn flags as they stand before setTurnFlag runs further down. With
    // the default flags only red's label is written here.
    if (redTurn && redplayerText) redplayerText->text = "Player-1";
    if (blueTurn && blueplayerText) blueplayerText->text = "Player-2";
    if (greenTurn && GreenPlayerText) GreenPlayerText->text = "Player-3";
    if (yellowTurn && yellowPlayerText) yellowPlayerText->text = "Player-4";

    randomNo = platform::Rng(device());
    // dieFace covers 1 to 6, so this hides every face until DiceRoll shows the one thrown.
    for (int n = 1; n <= 6; ++n) dieFace(n)->setActive(false);
    // Records where each pawn stands before any move, so this has to run while the pawns are still
    // at their scene positions.
    for (int p = 0; p < offline::kPawns; ++p) this->*pawnMembers(p).pos = pawn(p)->position();
    for (int p = 0; p < offline::kPawns; ++p) border(p)->setActive(false);
    for (int c = 0; c < offline::kColours; ++c) (this->*colourMembers(c).screen)->setActive(false);

    // Hides the four pawn objects of a colour that is not playing. Its step counters and buttons
    // are left as they are.
    auto hideColour = [this](int c) {
        for (int k = 0; k < offline::kPawnsPerColour; ++k)
            pawn(offline::firstPawnOf(static_cast<offline::Colour>(c)) + k)->setActive(false);
    };
    // Three players start with yellow and play without green; two players are red and green. With
    // two players the die is not moved here and stays where the scene put it until handOver places
    // it. For another count playerTurn keeps its value and nothing is hidden.
    switch (MainMenuScript::howManyPlayers()) {
        case 4:
            playerTurn = "RED";
            showFrameOnly(kRed);
            diceRoll->setPosition(redDiceRollPos->position());
            break;
        case 3:
            playerTurn = "YELLOW";
            showFrameOnly(kYellow);
            diceRoll->setPosition(yellowDiceRollPos->position());
            hideColour(kGreen);
            break;
        case 2:
            playerTurn = "RED";
            showFrameOnly(kRed);
            hideColour(kBlue);
            hideColour(kYellow);
            break;
        default:
            break;
    }
    // The colour that throws first owns the blinking indicator from the start (three players start
    // with yellow, not with the red of the creation defaults).
    if (const int first = offline::colourOfTurn(playerTurn); first >= 0) setTurnFlag(first);
    // Comes after setTurnFlag, because StartBlink works only on the colour whose flag is set. The
    // direct call toggles the indicator at once instead of after the first delay.
    StartBlink();
    // Each call toggles the indicator, so a full on and off cycle takes 0.6 seconds.
    invokeRepeating("StartBlink", 0.3f, 0.3f);
}

// Writes every frame, both the one shown and the ones hidden, so the result does not depend on
// which was visible before.
void GameScript::showFrameOnly(int colour) {
    for (int c = 0; c < offline::kColours; ++c) (this->*colourMembers(c).frame)->setActive(c == colour);
}

// Keeps at most one turn flag set. StartBlink and update() read these flags rather than
// playerTurn, so a change of turn becomes visible only once this has run.
void GameScript::setTurnFlag(int colour) {
    for (int c = 0; c < offline::kColours; ++c) this->*colourMembers(c).turnFlag = c == colour;
}

void GameScript::update() {
    for (int c = 0; c < offline::kColours; ++c) {
        const ColourMembers& m = colourMembers(c);
        // The colour on turn switches off the other indicators but leaves its own alone, since
        // StartBlink controls that one. An indicator that was lit when the turn passed therefore
        // goes dark on the next frame.
        if (this->*m.turnFlag) {
            for (int o = 0; o < offline::kColours; ++o)
                if (o != c) (this->*colourMembers(o).indicator)->setActive(false);
        } else {
            (this->*m.indicator)->setActive(false);
        }
    }
    // With two players green is the second player, so its label must not keep the "Player-3" of
    // the larger game.
    if (greenTurn && MainMenuScript::howManyPlayers() == 2) GreenPlayerText->text = "Player-2";

    static constexpr int kDrawOrder[offline::kColours] = {kRed, kBlue, kGreen, kYellow};
    // A colour with a visible border has its pawns moved to fixed places among their siblings.
    // Should two colours qualify, the later one in kDrawOrder is placed last.
    for (int c : kDrawOrder) {
        const int first = offline::firstPawnOf(static_cast<offline::Colour>(c));
        bool ringed = false;
        // One visible border is enough to move the pawns of the whole colour, including those that
        // cannot move.
        for (int k = 0; k < offline::kPawnsPerColour; ++k) ringed = ringed || border(first + k)->activeSelf();
        if (!ringed) continue;
        const ObjList& mine = this->*colourMembers(c).pawns;
        // The four pawns get sibling indexes 23 to 26. The size test covers a list that holds
        // fewer than four objects.
        for (int k = 0; k < offline::kPawnsPerColour && k < static_cast<int>(mine.size()); ++k)
            mine[k]->setSiblingIndex(23 + k);
    }
}

// Timer step that toggles the indicator of the colour on turn and vibrates once per turn. The
// vibrated flag stops the vibration from repeating on every tick, and it is cleared only when
// another colour's indicator lights.
void GameScript::StartBlink() {
    // Each colour, when its indicator lights, re-arms the vibration of the colours that may follow it.
    struct BlinkRow {
        int colour;
        int clears[2];
    };
    // With three players red clears blue, blue clears yellow and yellow clears red, so each colour
    // is ready again before its next turn. The -1 marks an unused slot, since yellow is followed
    // only by red.
    static constexpr BlinkRow kRows[] = {
        {kRed, {kGreen, kBlue}}, {kYellow, {kRed, -1}}, {kGreen, {kRed, kYellow}}, {kBlue, {kGreen, kYellow}}};
    for (const BlinkRow& row : kRows) {
        const ColourMembers& m = colourMembers(row.colour);
        if (!(this->*m.turnFlag)) continue;
        // The flag is set only when a vibration really happens. If vibration is switched on in the
        // middle of a turn, the next tick still triggers it.
        if (!(this->*m.vibrated) && vibrationOn()) {
            this->*m.vibrated = true;
            device().services().vibrate();
        }
        if (row.colour == kYellow) yellowPlayerText->text = "Player-4";
        if (row.colour == kBlue) blueplayerText->text = "Player-2";
        Obj indicator = this->*m.indicator;
        // Flags of other colours are cleared only on the change from dark to lit; the change back
        // to dark leaves them alone.
        if (indicator->activeSelf()) {
            indicator->setActive(false);
        } else {
            indicator->setActive(true);
            for (int cleared : row.clears)
                if (cleared >= 0) this->*colourMembers(cleared).vibrated = false;
        }
    }
}

// Last step of InitializeDice. It brings the turn flag, die position and frame in line with
// playerTurn, then clears the choices of the finished move. It relies on completionCheck having
// settled the turn already.
void GameScript::handOver() {
    const int players = MainMenuScript::howManyPlayers();
    const int colour = offline::colourOfTurn(playerTurn);
    // Which colours take the hand-over with this count, and the label each one writes.
    struct Row {
        int colour;
        // Null means the hand-over writes no label for that colour; the test before the assignment
        // depends on it.
        platform::Text* GameScript::*label;
        const char* text;
    };
    static constexpr Row kFour[] = {{kRed, &GameScript::redPlayerfirst, "Player-1"},
                                    {kGreen, &GameScript::greenPlayersecond, "Player-3"},
                                    {kBlue, &GameScript::Blueplayerthird, "Player-2"},
                                    {kYellow, &GameScript::yellowplayerfourth, "Player-4"}};
    static constexpr Row kThree[] = {{kRed, nullptr, nullptr}, {kYellow, nullptr, nullptr}, {kBlue, nullptr, nullptr}};
    static constexpr Row kTwo[] = {{kRed, &GameScript::redPlayerfirst, "Player-1"}, {kGreen, nullptr, nullptr}};
    // Stays empty for a count other than 2, 3 or 4. Both loops then do nothing and only the stored
    // throw is reset.
    std::span<const Row> rows;
    if (players == 4) rows = kFour;
    if (players == 3) rows = kThree;
    if (players == 2) rows = kTwo;
    for (const Row& row : rows) {
        // Each table lists a colour once, so at most one row gets through. If playerTurn names no
        // colour in play, as after the end of the game, the flag, die and frame stay as they were.
        if (row.colour != colour) continue;
        const ColourMembers& m = colourMembers(row.colour);
        setTurnFlag(row.colour);
        diceRoll->setPosition((this->*m.diceAnchor)->position());
        showFrameOnly(row.colour);
        if (row.label) (this->*row.label)->text = row.text;
    }
    // Covers every colour in play, not just the one that moved, so no border or clickable pawn
    // survives into the next throw. This also runs when no row matched above.
    for (const Row& row : rows) {
        const int first = offline::firstPawnOf(static_cast<offline::Colour>(row.colour));
        for (int k = 0; k < offline::kPawnsPerColour; ++k) {
            button(first + k)->interactable = false;
            border(first + k)->setActive(false);
        }
    }
    // Drops the old throw; 0 is not a face of the die, and DiceRoll stores the next value.
    selectDiceNumAnimation = 0;
}

LUDO_REGISTER_SCRIPT(GameScript)
