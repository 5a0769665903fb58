// LudoGameController: the online board controller: the turn's die value, extra throws, the six
// counter, the selection of movable pawns, bot throws and moves, and the board events.
#pragma once

#include <cstddef>
#include <vector>

#include "online/lobby/i_mini_game.h"
#include "online/match/board_fields.h"
#include "platform/rooms.h"
#include "platform/script.h"
#include "platform/services.h"

class GameDiceController;
class GameGUIController;
class LudoPawnController;
class PlayerObject;

class LudoGameController : public platform::Script, public IMiniGame {
    LUDO_SCRIPT(LudoGameController)
public:
    static void describe(platform::ClassBuilder<LudoGameController>& b);

    std::vector<GameDiceController*> dice;
    platform::SceneObject* GameGui = nullptr;
    GameGUIController* gUIController = nullptr;
    std::vector<LudoPawnController*> Pawns1, Pawns2, Pawns3, Pawns4;
    int steps = 0;
    bool nextShotPossible = false;
    int SixStepsCount = 0;
    int botCounter = 0;
    std::vector<LudoPawnController*> botPawns;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // IMiniGame
    void setMyTurn() override;
    void setOpponentTurn() override;
    void CheckShot() override;
    void BotTurn(bool firstShot) override;

    void HighlightPawnsToMove(PlayerObject& player, int steps);
    void Unhighlight();
    void sendFinishTurnWithDelay();
    void RollDiceWithDelay();
    void MoveBotPawnWithDelay();
    // Re-lays the pawns of a square (local player's pawns on top).
    void layOut(online::SquareState& square);
    // Canvas units per unit of the stack layout, and the side of a square's touch area (0: pawns
    // keep their own rectangles); set by the scene.
    float stackUnit = 1;
    float stackTouch = 0;

    void OnEvent(const platform::RoomEvent& event);
    // Applies a board event (50-52) now.
    void applyBoardEvent(const platform::RoomEvent& event);

    // Received events that depend on the board (board events, turn ends, finishes) wait while a
    // pawn is on its way, and while earlier ones wait, so that every device applies them to the
    // same board: a watched move must land before the next throw, turn end or finish is applied.
    // True when `event` was queued; it is applied, in order, once the board is at rest.
    bool holdWhileMoving(const platform::RoomEvent& event);
    // No pawn is on its way.
    bool atRest() const;
    std::size_t heldEvents() const { return held_.size(); }
    void update() override;

private:
    struct Listener : platform::RoomListener {
        LudoGameController* owner = nullptr;
        void onEvent(const platform::RoomEvent& e) override { owner->OnEvent(e); }
    };
    bool eventFromPlayerOnTurn(const platform::RoomEvent& event, int playerIndex) const;
    LudoPawnController* pawnOf(int playerIndex, int pawnIndex) const;

    std::vector<platform::RoomEvent> held_;
    Listener listener_;
    platform::RoomSubscription subscription_;
    // The bot's pawn, held across the delayed call that moves it.
    platform::Handle<LudoPawnController> botChoice_;
    std::vector<online::PawnState*> order_;
};
