// LudoPawnController: legality, local and remote moves, hops, landing, captures and joints.
#include "online/match/ludo_pawn_controller.h"

#include <string>

#include "online/lobby/game_manager.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/match_support.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"

using platform::Vec3;

// Moves one pawn of the online board and, for the turn's own player, carries the turn on when the
// pawn arrives. MakeMove and MakeMovePC both enter startMove, which either slides the pawn out of
// the yard or lays hops. The tweens call HopFinished and MoveFinished by the names registered
// here, so a rename must change both places. MoveFinished puts the pawn on its square and landed
// applies the result. currentPosition already holds the destination while the pawn is still being
// animated, and between leaving and arriving the pawn is in no square's list.
void LudoPawnController::describe(platform::ClassBuilder<LudoPawnController>& b) {
    b.field("killedPawnSound", &LudoPawnController::killedPawnSound);
    b.field("inHomeSound", &LudoPawnController::inHomeSound);
    b.field("pawnTop", &LudoPawnController::pawnTop);
    b.field("pawnTopMultiple", &LudoPawnController::pawnTopMultiple);
    b.field<online::PawnState*>("pawnInJoint", &LudoPawnController::pawnInJoint);
    b.field<bool>("mainInJoint", &LudoPawnController::mainInJoint);
    b.field("highlight", &LudoPawnController::highlight);
    b.field<bool>("isOnBoard", &LudoPawnController::isOnBoard);
    b.field("ludoController", &LudoPawnController::ludoController);
    b.field<std::vector<online::SquareState*>>("path", &LudoPawnController::path);
    b.field<int>("currentPosition", &LudoPawnController::currentPosition);
    b.field("singlePathSpeed", &LudoPawnController::singlePathSpeed);
    b.field("MoveToStartPositionSpeed", &LudoPawnController::MoveToStartPositionSpeed);
    b.field("initScale", &LudoPawnController::initScale);
    b.field<int>("index", &LudoPawnController::index);
    b.field("myTurn", &LudoPawnController::myTurn);
    b.field<int>("playerIndex", &LudoPawnController::playerIndex);
    b.field("sound", &LudoPawnController::sound);
    b.field("initPosition", &LudoPawnController::initPosition);
    b.field("canMakeJoint", &LudoPawnController::canMakeJoint);
    b.field("currentAudioSource", &LudoPawnController::currentAudioSource);
    b.op("MakeMove", &LudoPawnController::MakeMove);
    b.op("MakeMovePC", &LudoPawnController::MakeMovePC);
    b.op("GoToInitPosition", &LudoPawnController::GoToInitPosition);
    b.op("HopFinished", &LudoPawnController::HopFinished);
    b.op("MoveFinished", &LudoPawnController::MoveFinished);
}

void LudoPawnController::awake() {
    node = &gameObject();
    hopTargets_.reserve(8);
}

void LudoPawnController::start() {
    if (auto* gs = device().scenes().find("GameSpecific")) ludoController = gs->getInChildren<LudoGameController>(true);
    initScale = gameObject().localScale();
    initSize_ = gameObject().size();
    initPosition = gameObject().position();
    // Joints are formed in Master mode only; landed passes this flag to the landing rules.
    canMakeJoint = GameManager::of(device()).mode == MyGameMode::Master;
    // Untouchable until Highlight(true) marks the pawn as a legal choice.
    if (auto* b = gameObject().get<platform::Button>()) b->interactable = false;
}

// Null when playerIndex is outside the player list, so callers test the result before using it.
PlayerObject* LudoPawnController::owner() const {
    auto& objs = GameManager::of(device()).playerObjects;
    return playerIndex >= 0 && playerIndex < static_cast<int>(objs.size()) ? objs[playerIndex].get() : nullptr;
}

void LudoPawnController::update() { GameDiceController::doSix() = !isOnBoard; }

// Both tests are needed: during the last hop the list is already empty while the tween runs, and
// between two hops a target may remain with no tween running.
bool LudoPawnController::moving() const { return !hopTargets_.empty() || device().tweens().isMoving(gameObject()); }

void LudoPawnController::slideTo(Vec3 to, float seconds, const char* onComplete) {
    device().tweens().moveTo(gameObject(), {{"position", to},
                                            {"time", seconds},
                                            {"easetype", std::string("linear")},
                                            {"oncomplete", std::string(onComplete)}});
}

void LudoPawnController::playStepSound() {
    if (!match::soundOn() || sound.empty()) return;
    // Clips play in rotation: with three of them the index runs 0, 1, 2, 0.
    sound[currentAudioSource % sound.size()]->play();
    currentAudioSource = (currentAudioSource + 1) % static_cast<int>(sound.size());
}

void LudoPawnController::Highlight(bool on) {
    auto* b = gameObject().get<platform::Button>();
    auto& gm = GameManager::of(device());
    // A bot's pawns are never marked or made touchable, even when the legality test passes.
    if (gm.currentPlayer && gm.currentPlayer->isBot) on = false;
    if (b) b->interactable = on;
    // The button is set before this return, so it follows every call, while the ring, drawing
    // order and stack layout are touched only when the mark changes.
    if (!highlight || highlight->activeSelf() == on) return;
    highlight->setActive(on);
    // A ringed pawn is drawn, and touched, over its neighbours.
    if (on) gameObject().setAsLastSibling();
    // A stack drawn as its top pawn spreads while its player must choose among them, and closes again.
    if (online::SquareState* sq = square(); sq && ludoController && !inJoint() && !moving())
        ludoController->layOut(*sq);
}

// A false result does not remove an earlier mark; clearing is left to Highlight(false).
bool LudoPawnController::CheckIfCanMove(int steps) {
    auto& gm = GameManager::of(device());
    PlayerObject* p = owner();
    const bool legal = online::checkIfCanMove(*this, steps, {gm.needToKillOpponentToEnterHome, p && p->canEnterHome});
    if (legal) Highlight(true);
    return legal;
}

// Unlike CheckIfCanMove this marks nothing, so pawns can be compared freely. The cast needs
// MyGameMode and RuleMode to keep matching values.
int LudoPawnController::GetMoveScore(int steps) const {
    auto& gm = GameManager::of(device());
    PlayerObject* p = owner();
    return online::getMoveScore(*this, steps, static_cast<online::RuleMode>(gm.mode), p && p->canEnterHome);
}

void LudoPawnController::MakeMove() {
    auto& gm = GameManager::of(device());
    GameGUIController::stopBlink() = true;
    platform::debugLog("Make move button" + gameObject().name());
    if (!ludoController) return;
    const int mover =
        ludoController->gUIController ? ludoController->gUIController->GetCurrentPlayerIndex() : playerIndex;
    // Sent before the halving below, because the receiver's MakeMovePC halves for a joint itself.
    // A joint thrown 6 announces 6 and moves 3 squares on both devices; sending 3 would move it 1
    // there.
    match::send(device(), protocol::PawnMove{index, mover, ludoController->steps});
    if (inJoint()) ludoController->steps /= 2;
    // Together with myTurn this lets landed drive the turn on when the pawn arrives.
    gm.diceShot = true;
    myTurn = true;
    if (ludoController->gUIController) ludoController->gUIController->PauseTimers();
    ludoController->Unhighlight();
    startMove();
}

void LudoPawnController::MakeMovePC() {
    GameGUIController::stopBlink() = true;
    if (!ludoController) return;
    if (inJoint()) ludoController->steps /= 2;
    // A watched human's move must not end the turn or grant a throw on this device; a bot's move
    // still does, through the isBot test in landed.
    myTurn = false;
    if (ludoController->gUIController) ludoController->gUIController->PauseTimers();
    startMove();
}

void LudoPawnController::startMove() {
    if (inYard()) {
        platform::debugLog("ONBOARD");
        // Leaving the yard goes to the first square whatever the throw; steps is not used here.
        currentPosition = 0;
        gameObject().setAsLastSibling();
        playStepSound();
        slideTo(path[0]->node->position(), MoveToStartPositionSpeed, "MoveFinished");
    } else {
        // The partner's hops are laid first because a move of no square calls MoveFinished at
        // once, which needs both members to have left their square and settled their positions.
        if (PawnState* partner = pawnInJoint) of(partner)->layHops(ludoController->steps);
        // A move of no square (a received joint move of an odd value) still arrives, once for the
        // pair, so that the turn goes on.
        if (!layHops(ludoController->steps)) MoveFinished();
    }
    isOnBoard = true;
}

// Moves this pawn alone by exactly n squares: no halving and no hops for a joint partner.
void LudoPawnController::MoveBySteps(int n) {
    if (!layHops(n)) MoveFinished();
}

bool LudoPawnController::layHops(int n) {
    platform::debugLog("STEPS = " + std::to_string(n));
    if (online::SquareState* sq = square()) {
        // Taken off before the square is laid out again, so the pawns left behind close up without
        // it. MoveFinished adds it to its new square.
        sq->remove(this);
        if (ludoController) ludoController->layOut(*sq);
    }
    gameObject().setAsLastSibling();
    // Enlarged from initScale, not the current scale, so repeated moves do not compound;
    // MoveFinished restores it.
    gameObject().setLocalScale(Vec3::scale(initScale, {1.2f, 1.2f, 1}));
    // Hops follow one another: each starts when the one before completes, singlePathSpeed apart.
    hopTargets_.clear();
    // Stops at the end of the route: with len() 10 and currentPosition 7, n = 4 gives two hops, to
    // 8 and 9.
    for (int i = 0; i < n && currentPosition + 1 < len(); ++i) {
        ++currentPosition;
        hopTargets_.push_back(path[currentPosition]->node->position());
    }
    if (hopTargets_.empty()) return false;
    startNextHop();
    return true;
}

void LudoPawnController::startNextHop() {
    const Vec3 to = hopTargets_.front();
    // Removed before the callback is chosen below: with three targets the hops complete with
    // HopFinished, HopFinished, then MoveFinished.
    hopTargets_.erase(hopTargets_.begin());
    playStepSound();
    slideTo(to, singlePathSpeed, hopTargets_.empty() ? "MoveFinished" : "HopFinished");
}

void LudoPawnController::HopFinished() {
    if (!hopTargets_.empty()) startNextHop();
}

void LudoPawnController::showJointTop(bool joint) {
    if (pawnTop) pawnTop->setActive(!joint);
    if (pawnTopMultiple) pawnTopMultiple->setActive(joint);
}

void LudoPawnController::returnToYardVisual() {
    if (match::soundOn() && killedPawnSound) killedPawnSound->play();
    gameObject().setAsLastSibling();
    showJointTop(false);
    // Without this, HopFinished could resume the abandoned route.
    hopTargets_.clear();
    gameObject().setLocalScale(initScale);
    gameObject().setSize(initSize_);                                  // the yard's touch area, not the slot of a stack
    slideTo(initPosition, MoveToStartPositionSpeed, "MoveFinished");  // replaces a hop on its way
}

void LudoPawnController::GoToInitPosition() {
    std::vector<online::PawnState*> partners;
    // The board state changes first and the partners are collected from it; the loop below then
    // only animates them.
    online::sendToYard(*this, &partners);
    returnToYardVisual();
    for (auto* p : partners) of(p)->returnToYardVisual();
}

void LudoPawnController::MoveFinished() {
    gameObject().setLocalScale(initScale);
    // A pawn that has slid back to the yard ends here: its scale is restored, but it has no square
    // to land on.
    if (currentPosition == -1) return;
    online::SquareState* sq = square();
    if (!sq) return;
    // The test keeps a pawn from being listed twice on its square.
    if (!sq->holds(this)) sq->pawns.push_back(this);
    if (inJoint()) {
        // The pair lands once, after both members have arrived, and the main member handles it.
        LudoPawnController* partner = of(pawnInJoint);
        // The first member to arrive stops here; the later one finds its partner at rest and lands
        // the pair.
        if (partner->moving()) return;
        if (online::SquareState* at = partner->square(); at && !at->holds(partner)) at->pawns.push_back(partner);
        LudoPawnController* main = mainInJoint ? this : partner;
        main->landed();
        return;
    }
    landed();
}

void LudoPawnController::landed() {
    auto& gm = GameManager::of(device());
    online::SquareState* sq = square();
    LudoGameController* board = ludoController;
    platform::debugLog("Main in joint");
    platform::debugLog("Pawns count: " + std::to_string(sq->pawns.size()));
    // Read before resolveLanding, which can dissolve the joint; the partner is still needed below
    // for its picture and for counting pawns home.
    const bool wasJoint = inJoint();
    LudoPawnController* partner = wasJoint ? of(pawnInJoint) : nullptr;
    const online::LandingOutcome out = online::resolveLanding(*this, canMakeJoint);
    PlayerObject* mover = owner();
    if (out.jointWith) {
        platform::debugLog("Joint");
        showJointTop(true);
        of(out.jointWith)->showJointTop(true);
    }
    if (!out.captured.empty()) {
        // The extra throw belongs to the turn this move was part of: a watched move that lands after
        // its player's turn has been handed on must not give the next player another throw.
        if (board && mover && mover == gm.currentPlayer.get()) board->nextShotPossible = true;
        if (mover) {
            // A capture opens the way home for this player; CheckIfCanMove and GetMoveScore read
            // the flag through owner().
            mover->canEnterHome = true;
            if (mover->homeLockObjects) mover->homeLockObjects->setActive(false);
        }
        for (auto* c : out.captured) of(c)->returnToYardVisual();
    }
    if (out.jointDissolved) {
        platform::debugLog("NULL JOINT PAWN");
        showJointTop(false);
        if (partner) partner->showJointTop(false);
    }
    if (!inJoint() && board) board->layOut(*sq);
    const bool home = isHome();
    if (home && match::soundOn() && inHomeSound) inHomeSound->play();

    PlayerObject* current = gm.currentPlayer.get();
    // Only the turn's own move drives it on. A watched human's last move can land after that
    // player's FinishedGame and NextPlayerTurn have moved the turn on (to a bot, say): it is then
    // no longer the current player's move, and nothing of it may be credited to that player.
    const bool ownTurn = current && mover == current;
    // Drives the turn for a local human's move or a bot's. A watched human's pawn lands on the
    // board but leaves the turn alone.
    const bool driving = ownTurn && ((myTurn && gm.diceShot) || current->isBot);
    if (!driving || !board) return;
    if (home) {
        platform::debugLog("FINISHSSSS");
        // A joint reaching home brings both of its pawns home.
        if (current) current->finishedPawns += (wasJoint && partner && partner->isHome()) ? 2 : 1;
        // Quick mode is won with one pawn home, other modes with four. A joint adds two at once,
        // so a count of 2 becomes 4 and finishes the game.
        const int needed = gm.mode == MyGameMode::Quick ? 1 : 4;
        if (current && current->finishedPawns >= needed) {
            if (board->gUIController) board->gUIController->FinishedGame();
            return;
        }
        // Bringing a pawn home without finishing the game earns another throw, as a capture does
        // above.
        board->nextShotPossible = true;
    }
    if (board->nextShotPossible) {
        if (current && current->dice)
            if (auto* die = current->dice->get<GameDiceController>()) die->EnableShot();
    } else {
        platform::debugLog("move finished call finish turn");
        // Returns without restarting the timers that the move paused, since the turn is about to
        // end.
        board->invoke("sendFinishTurnWithDelay", 1);
        return;
    }
    // Reached only when the same player throws again, so the paused timer starts afresh.
    if (board->gUIController) board->gUIController->restartTimer();
}

LUDO_REGISTER_SCRIPT(LudoPawnController)
