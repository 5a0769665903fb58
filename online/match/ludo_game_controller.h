// LudoGameController: the online board controller: the turn's die value, extra throws, the six
// counter, the selection of movable pawns, bot throws and moves, and the board events.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "online/lobby/i_mini_game.h"
#include "online/match/board_fields.h"
#include "platform/rooms.h"
#include "platform/script.h"
#include "platform/services.h"

namespace platform {
class Text;
}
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
    // The count badges of stacks drawn as their top pawn (made hidden by the scene, drawn over the
    // pawns), each with its number, and the square each shows (none while hidden).
    std::vector<platform::SceneObject*> stackBadges;
    std::vector<platform::Text*> stackBadgeCounts;

    void OnEvent(const platform::RoomEvent& event);
    // Applies a board event (50-52) now.
    void applyBoardEvent(const platform::RoomEvent& event);

    // Turn events received from other players (throws, moves, turn ends, finishes) and departures
    // wait here in arrival order until this device has reached the turn they belong to: the
    // sender's own turn, with no die rolling and no pawn on its way (so after a bot's turn, after
    // a delayed turn end and after a move's animation). Every device thus applies them in the same
    // order, whatever the network's timing. An event that can never apply (not from a player of
    // the match, naming someone other than its sender, malformed) is logged and dropped at once.
    void receiveTurnEvent(const platform::RoomEvent& event);
    // The same for an event of the match so far, whose sender may have left the room since.
    void receiveTurnEvent(const platform::RoomEvent& event, const std::string& senderId);
    // The service ended the turn of a player away (TurnPassed): held as that player's turn end.
    void receivePass(const platform::RoomEvent& event);
    // A die is rolling, or a delayed throw, move or turn end of this board is still to come.
    bool busy() const;
    // The current turn so far (reset when a turn starts): what a device that took its seat back
    // goes on from when the turn is its own.
    struct TurnSoFar {
        int thrown = 0;  // the last throw of the turn (0: none yet)
        int sixes = 0;   // sixes in a row in the turn
        bool moved = false, captured = false, reachedHome = false;
    };
    void turnStarted();
    TurnSoFar turnSoFar() const;
    // The room service reported that this player left: its turn in the queue, after its own events.
    void receiveDeparture(int playerIndex);
    // Applies the held items from the front while the front is due.
    void applyHeld();
    // No pawn is on its way.
    bool atRest() const;
    std::size_t heldEvents() const { return held_.size(); }
    void update() override;

private:
    // Shows or hides the badge of `square` (n pawns, drawn as the top pawn when `top`).
    void badgeSquare(const online::SquareState& square, bool top, int n);
    std::vector<const online::SquareState*> badgeOf_;
    struct Listener : platform::RoomListener {
        LudoGameController* owner = nullptr;
        void onEvent(const platform::RoomEvent& e) override { owner->OnEvent(e); }
    };
    struct Held {
        platform::RoomEvent event;
        int sender = -1;  // player index of the sender (or of the leaver)
        bool departure = false;
    };
    bool due(const Held& h) const;
    void apply(const Held& h);
    bool diceRolling() const;
    // The player index of the sender, or -1 (logged) when the event can never apply.
    int checkedSender(const platform::RoomEvent& event, const std::string& sender) const;
    LudoPawnController* pawnOf(int playerIndex, int pawnIndex) const;

    std::deque<Held> held_;
    bool applying_ = false;
    Listener listener_;
    platform::RoomSubscription subscription_;
    // The bot's pawn, held across the delayed call that moves it.
    platform::Handle<LudoPawnController> botChoice_;
    std::vector<online::PawnState*> order_;
    TurnSoFar turn_;
    platform::Handle<LudoPawnController> turnMover_;
};
