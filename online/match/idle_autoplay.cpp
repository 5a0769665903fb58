// IdleAutoplay: counts the local player's turns without a throw and plays them once it is away.
#include "online/match/idle_autoplay.h"

#include "online/lobby/game_manager.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

// Plays the local player's turns once IdleTurns has counted enough of them without a throw. update
// compares this frame's turn and roll with the last frame's to catch the moments they start and
// end, feeds the count, and calls play last. play only clicks buttons that a touch could click, so
// its moves take the player's own path.
void IdleAutoplay::describe(platform::ClassBuilder<IdleAutoplay>& b) { b.field("note", &IdleAutoplay::note); }

void IdleAutoplay::update() {
    if (!gui || gui->FinishWindowActive || gui->iFinished || gui->rebuilding()) {
        if (note && note->activeSelf()) note->setActive(false);
        return;
    }
    auto& gm = GameManager::of(device());
    // A touch anywhere: the player is back.
    if (turns_.idle() && device().input().getPointerDown()) {
        turns_.acted();
        device().log().info("Autoplay off");
    }
    // The local die: a throw starts its roll.
    GameDiceController* die = nullptr;
    if (!gui->PlayersDices.empty() && gui->PlayersDices[0]) die = gui->PlayersDices[0]->get<GameDiceController>();
    const bool rolling = die && die->diceAnim && die->diceAnim->activeSelf();
    // Only the start of a roll counts, and not one that play began; otherwise autoplay's own throw
    // would reset the count and switch it off.
    if (rolling && !rolling_ && gm.isMyTurn && !autoThrow_) threw_ = true;
    if (!rolling && rolling_) autoThrow_ = false;
    rolling_ = rolling;
    // The turn's end: one more turn without a throw, or the count starts again.
    if (myTurn_ && !gm.isMyTurn) {
        const bool wasIdle = turns_.idle();
        // Reads threw_ before the next turn clears it. Three turns without a throw take the count
        // from 0 to 3, and idle() turns true.
        turns_.turnEnded(threw_);
        if (!wasIdle && turns_.idle()) device().log().info("Autoplay on");
    }
    if (gm.isMyTurn && !myTurn_) threw_ = false, waited_ = 0;
    myTurn_ = gm.isMyTurn;
    if (note && note->activeSelf() != turns_.idle()) note->setActive(turns_.idle());
    if (turns_.idle() && gm.isMyTurn) play(device().time().deltaTime());
}

void IdleAutoplay::play(float dt) {
    auto* board = dynamic_cast<LudoGameController*>(GameManager::of(device()).miniGame.get());
    if (!board) return;
    // Ringed pawns first: the one the bot would move.
    LudoPawnController* best = nullptr;
    int bestScore = 0;
    for (LudoPawnController* p : board->Pawns1) {
        auto* b = p ? p->gameObject().get<platform::Button>() : nullptr;
        if (!b || !b->touchable() || !p->highlight || !p->highlight->activeSelf()) continue;
        // Equal scores keep the earlier pawn, as the bot's choice does.
        const int score = p->GetMoveScore(board->steps);
        if (!best || score > bestScore) best = p, bestScore = score;
    }
    auto* dieButton =
        gui->PlayersDices.empty() || !gui->PlayersDices[0] ? nullptr : gui->PlayersDices[0]->get<platform::Button>();
    const bool dieReady = dieButton && dieButton->touchable() && !rolling_;
    if (!best && !dieReady) {
        // Restarts the wait, so the delay runs from when a pawn or the die becomes ready.
        waited_ = 0;
        return;
    }
    waited_ += dt;
    if (waited_ < (best ? kChoiceSeconds : kThrowSeconds)) return;
    waited_ = 0;
    if (best) {
        best->gameObject().get<platform::Button>()->click();
    } else {
        // Set before the click, so update knows the coming roll is not the player's.
        autoThrow_ = true;
        dieButton->click();
    }
}

LUDO_REGISTER_SCRIPT(IdleAutoplay)
