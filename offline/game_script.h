// GameScript: the offline table's controller. It holds the whole state of a pass-and-play game:
// colours in play, the turn, the sixteen step counters, and the scene objects it shows and moves.
#pragma once

#include <string>
#include <vector>

#include "offline/pawn_family.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/script.h"
#include "platform/widgets.h"

class MainControl;

class GameScript : public platform::Script {
    LUDO_SCRIPT(GameScript)
public:
    static void describe(platform::ClassBuilder<GameScript>& b);
    using Obj = platform::SceneObject*;
    using ObjList = std::vector<platform::SceneObject*>;

    bool nored = false, noyellow = false, nogreen = false, noblue = false;
    ObjList myred, myyellow, myblue, mygreen;
    MainControl* shake = nullptr;
    bool redTurn = true, greenTurn = false, yellowTurn = false, blueTurn = false;
    int totalBlueInHouse = 0, totalRedInHouse = 0, totalGreenInHouse = 0, totalYellowInHouse = 0;
    Obj frameRed = nullptr, frameGreen = nullptr, frameBlue = nullptr, frameYellow = nullptr;
#define LUDO_PAWN_FIELD(lower, Upper, N, index) Obj lower##Player##N##_Border = nullptr;
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
#define LUDO_PAWN_FIELD(lower, Upper, N, index) platform::Vec3 lower##Player##N##_Pos{};
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
#define LUDO_PAWN_FIELD(lower, Upper, N, index) platform::Button* Upper##Player##N##_Button = nullptr;
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
    Obj blueScreen = nullptr, greenScreen = nullptr, redScreen = nullptr, yellowScreen = nullptr;
    std::string playerTurn = "RED";
    Obj diceRoll = nullptr;
    platform::Button* DiceRollButton = nullptr;
    Obj redDiceRollPos = nullptr, greenDiceRollPos = nullptr, blueDiceRollPos = nullptr, yellowDiceRollPos = nullptr;
    std::string currentPlayer = "none";
    std::string currentPlayerName = "none";
#define LUDO_PAWN_FIELD(lower, Upper, N, index) Obj lower##Player##N = nullptr;
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
#define LUDO_PAWN_FIELD(lower, Upper, N, index) int lower##Player##N##_Steps = 0;
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_FIELD)
#undef LUDO_PAWN_FIELD
    int selectDiceNumAnimation = 0;
    Obj dice1_Roll_Animation = nullptr, dice2_Roll_Animation = nullptr, dice3_Roll_Animation = nullptr,
        dice4_Roll_Animation = nullptr, dice5_Roll_Animation = nullptr, dice6_Roll_Animation = nullptr;
    ObjList redMovementBlocks, greenMovementBlocks, yellowMovementBlocks, blueMovementBlocks;
    platform::Rng randomNo;
    Obj confirmScreen = nullptr, gameCompletedScreen = nullptr;
    platform::Text* redPlayerfirst = nullptr;
    platform::Text* greenPlayersecond = nullptr;
    platform::Text* Blueplayerthird = nullptr;
    platform::Text* yellowplayerfourth = nullptr;
    platform::Text* redplayerText = nullptr;
    platform::Text* blueplayerText = nullptr;
    platform::Text* GreenPlayerText = nullptr;
    platform::Text* yellowPlayerText = nullptr;
    Obj triYellow = nullptr, triBlue = nullptr, triRed = nullptr, triGreen = nullptr;

    // Lifecycle.
    void awake() override;
    void start() override;
    void update() override;

    // Operations run by name (buttons, timers, tween completions).
    void StartBlink();
    void DiceRoll();
    platform::Routine PlayersNotInitialized();
    void InitializeDice();
    platform::Routine GameCompletedRoutine();
    void yesGameCompleted();
    void noGameCompleted();
    void yesMethod();
    void noMethod();
    void ExitMethod();
#define LUDO_PAWN_OP(lower, Upper, N, index) \
    void lower##Player##N##_UI() { movePawn(index); }
    LUDO_OFFLINE_PAWNS(LUDO_PAWN_OP)
#undef LUDO_PAWN_OP

    // The per-pawn and per-colour members, indexed as in offline/pawn_family.h.
    struct PawnMembers {
        int GameScript::*steps;
        Obj GameScript::*pawn;
        platform::Button* GameScript::*button;
        Obj GameScript::*border;
        platform::Vec3 GameScript::*pos;
    };
    struct ColourMembers {
        ObjList GameScript::*route;
        int GameScript::*inHouse;
        Obj GameScript::*frame;
        Obj GameScript::*screen;
        Obj GameScript::*diceAnchor;
        bool GameScript::*turnFlag;
        bool GameScript::*vibrated;
        Obj GameScript::*indicator;
        ObjList GameScript::*pawns;
    };
    static const PawnMembers& pawnMembers(int pawn);
    static const ColourMembers& colourMembers(int colour);

    // Table access for the rules and for tests.
    int& steps(int pawn) { return this->*pawnMembers(pawn).steps; }
    Obj pawn(int pawn) const { return this->*pawnMembers(pawn).pawn; }
    platform::Button* button(int pawn) const { return this->*pawnMembers(pawn).button; }
    Obj border(int pawn) const { return this->*pawnMembers(pawn).border; }
    const ObjList& route(int colour) const { return this->*colourMembers(colour).route; }
    int& inHouse(int colour) { return this->*colourMembers(colour).inHouse; }
    Obj dieFace(int n) const;  // n in 1..6

private:
    // The move procedure behind the sixteen pawn operations.
    void movePawn(int pawn);
    // Steps of InitializeDice, one file each.
    void completionCheck();
    void captureCheck();
    void handOver();

    bool soundOn() const;
    bool vibrationOn() const;
    // Plays the audio source of the scene object of that name, if there is one.
    void playSceneSource(std::string_view objectName);
    // The win sound for a result panel: only when the panel is not shown yet.
    void winSoundFor(Obj screen);
    void showFrameOnly(int colour);
    void setTurnFlag(int colour);
    void buttonSound();
};
