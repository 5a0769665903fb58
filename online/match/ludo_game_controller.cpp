// LudoGameController: selection after a throw, bot turns, applying board events and the stack layout.
#include "online/match/ludo_game_controller.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include "online/lobby/game_manager.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/match_rejoin.h"
#include "online/match/match_rules.h"
#include "online/match/match_support.h"
#include "online/match/protocol/event_codes.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/widgets.h"

// Runs the board's side of a turn. A throw leads to HighlightPawnsToMove, which moves a pawn,
// waits for a choice or passes the turn; bots act through delayed calls, with botCounter stepping
// through their script. Events from other players enter the held queue through OnEvent, and update
// retries that queue until they are due and reach applyBoardEvent. steps, nextShotPossible and
// SixStepsCount carry the state of the throw between these parts, while layOut arranges the pawns
// that share a square.
void LudoGameController::describe(platform::ClassBuilder<LudoGameController>& b) {
    b.field("dice", &LudoGameController::dice);
    b.field("GameGui", &LudoGameController::GameGui);
    b.field("gUIController", &LudoGameController::gUIController);
    b.field("Pawns1", &LudoGameController::Pawns1);
    b.field("Pawns2", &LudoGameController::Pawns2);
    b.field("Pawns3", &LudoGameController::Pawns3);
    b.field("Pawns4", &LudoGameController::Pawns4);
    b.field("steps", &LudoGameController::steps);
    b.field("nextShotPossible", &LudoGameController::nextShotPossible);
    b.field("SixStepsCount", &LudoGameController::SixStepsCount);
    b.field("botCounter", &LudoGameController::botCounter);
    b.field("botPawns", &LudoGameController::botPawns);
    // These names must match the strings given to invoke below and to isInvoking in busy().
    b.op("sendFinishTurnWithDelay", &LudoGameController::sendFinishTurnWithDelay);
    b.op("RollDiceWithDelay", &LudoGameController::RollDiceWithDelay);
    b.op("MoveBotPawnWithDelay", &LudoGameController::MoveBotPawnWithDelay);
    b.op("Unhighlight", &LudoGameController::Unhighlight);
}

void LudoGameController::awake() {
    GameManager::of(device()).miniGame = this;
    // The owner is set before listening starts, so the first event already finds it.
    listener_.owner = this;
    subscription_.listen(device(), listener_);
}

void LudoGameController::start() {
    if (!GameGui) GameGui = device().scenes().find("GameGui");
    if (GameGui) gUIController = GameGui->get<GameGUIController>();
}

void LudoGameController::onDestroy() {
    subscription_.stop();
    auto& gm = GameManager::of(device());
    // Another board may have registered itself by now, and its entry must stay.
    if (gm.miniGame == this) gm.miniGame = nullptr;
}

void LudoGameController::setMyTurn() {
    SixStepsCount = 0;
    GameManager::of(device()).diceShot = false;
    if (!dice.empty() && dice[0]) dice[0]->EnableShot();
}

void LudoGameController::setOpponentTurn() {
    SixStepsCount = 0;
    GameManager::of(device()).diceShot = false;
    if (!dice.empty() && dice[0]) dice[0]->DisableShot();
    Unhighlight();
}

void LudoGameController::CheckShot() {
    device().log().error("CheckShot is not supported by the online board");
    assert(false && "CheckShot is not supported by the online board");
}

// With `firstShot` false the run of sixes goes on counting, as an extra throw needs. The counter
// moves on after the delay is picked: at 4, the delay uses 4 and RollDiceWithDelay then picks the
// die value with 5.
void LudoGameController::BotTurn(bool firstShot) {
    auto& gm = GameManager::of(device());
    if (firstShot) SixStepsCount = 0;
    if (gm.botDelays.empty() || gm.botDiceValues.empty()) {
        device().log().error("Bot turn without a bot script: the bot passes");
        invoke("sendFinishTurnWithDelay", 1);
        return;
    }
    const int i = online::botScriptIndex(botCounter, static_cast<int>(gm.botDelays.size()));
    invoke("RollDiceWithDelay", gm.botDelays[i]);
    ++botCounter;
}

void LudoGameController::RollDiceWithDelay() {
    auto& gm = GameManager::of(device());
    // A throw scheduled for a bot whose turn has ended since (the match finished) is dropped.
    if (!gm.currentPlayer || !gm.currentPlayer->isBot || gm.botDiceValues.empty() || gm.botDelays.empty()) return;
    const int i = online::botScriptIndex(botCounter, static_cast<int>(gm.botDelays.size()));
    // The index is chosen for the list of delays, so the remainder fits it to the dice values:
    // index 6 with 5 values gives 1.
    const int value = gm.botDiceValues[i % gm.botDiceValues.size()];
    if (gm.currentPlayer->dice)
        if (auto* die = gm.currentPlayer->dice->get<GameDiceController>()) die->RollDiceBot(value);
}

// Collects the pawns of `player` that can move, then acts on how many there are. None passes the
// turn, one moves at once, two joined to each other count as one, and otherwise a bot picks by
// score while a human chooses.
void LudoGameController::HighlightPawnsToMove(PlayerObject& player, int thrown) {
    auto& gm = GameManager::of(device());
    botPawns.clear();
    if (gUIController) gUIController->restartTimer();
    steps = thrown;
    if (thrown == 6) {
        nextShotPossible = true;
        // The third six in a row ends the turn without a move: after 6, 6 the count is 2, and
        // another 6 makes it 3 and takes back the extra throw.
        if (++SixStepsCount == 3) {
            nextShotPossible = false;
            invoke("sendFinishTurnWithDelay", 1);
            return;
        }
    } else {
        nextShotPossible = false;
        SixStepsCount = 0;
    }
    LudoPawnController* last = nullptr;
    for (platform::SceneObject* o : player.pawns) {
        auto* pawn = o ? o->get<LudoPawnController>() : nullptr;
        if (pawn && pawn->CheckIfCanMove(thrown)) {
            botPawns.push_back(pawn);
            last = pawn;
        }
    }
    const bool bot = player.isBot;
    if (botPawns.size() == 2 && last->inJoint() && last->pawnInJoint == botPawns[0]) {
        // Only one of a joined pair is told to move: the partner when `last` is the main one, else
        // `last` itself.
        LudoPawnController* mover = last->mainInJoint ? LudoPawnController::of(last->pawnInJoint) : last;
        if (bot) {
            platform::debugLog("BBB");
            mover->MakeMovePC();
        } else {
            platform::debugLog("AAA");
            mover->MakeMove();
        }
    } else if (botPawns.size() == 1) {
        if (bot)
            botPawns[0]->MakeMovePC();
        else
            botPawns[0]->MakeMove();
    } else if (botPawns.size() >= 2) {
        if (!bot) return;  // the marked pawns wait for a touch or the time-out
        LudoPawnController* best = botPawns[0];
        int bestScore = best->GetMoveScore(thrown);
        for (std::size_t k = 1; k < botPawns.size(); ++k) {
            const int s = botPawns[k]->GetMoveScore(thrown);
            if (s > bestScore) {
                best = botPawns[k];
                bestScore = s;
            }
        }
        // Kept in a member because the delayed call takes no argument.
        botChoice_ = best;
        if (gm.botDelays.empty()) {
            MoveBotPawnWithDelay();
            return;
        }
        const int i = online::botScriptIndex(botCounter, static_cast<int>(gm.botDelays.size()));
        invoke("MoveBotPawnWithDelay", gm.botDelays[i]);
    } else {
        platform::debugLog("game controller call finish turn");
        if (gUIController) gUIController->PauseTimers();
        invoke("sendFinishTurnWithDelay", 1);
    }
}

// The counter advances even when the move is then dropped. Taking the choice out of botChoice_
// means a second call moves nothing.
void LudoGameController::MoveBotPawnWithDelay() {
    ++botCounter;
    LudoPawnController* pawn = std::exchange(botChoice_, nullptr);
    auto& gm = GameManager::of(device());
    // Only while the bot that chose the pawn is still on turn.
    if (pawn && gm.currentPlayer && gm.currentPlayer->isBot &&
        (!gUIController || pawn->playerIndex == gUIController->GetCurrentPlayerIndex()))
        pawn->MakeMovePC();
}

void LudoGameController::turnStarted() {
    turn_ = {};
    turnMover_ = nullptr;
}

// captured and reachedHome are worked out when asked and stay false until a move is applied.
// applyBoardEvent clears nextShotPossible at each throw, so a capture is not carried over from the
// throw before.
LudoGameController::TurnSoFar LudoGameController::turnSoFar() const {
    TurnSoFar t = turn_;
    t.captured = t.moved && nextShotPossible;
    const LudoPawnController* mover = turnMover_.get();
    t.reachedHome = t.moved && mover && mover->isHome();
    return t;
}

void LudoGameController::Unhighlight() {
    for (auto* list : {&Pawns1, &Pawns2, &Pawns3, &Pawns4})
        for (LudoPawnController* p : *list)
            if (p) p->Highlight(false);
}

void LudoGameController::sendFinishTurnWithDelay() {
    if (gUIController) gUIController->SendFinishTurn();
}

// Gives pawn k in order_ the slot k of n. When the stack is drawn as a single top pawn, the pawns
// share one place and scale instead, and a badge shows their number.
void LudoGameController::layOut(online::SquareState& square) {
    const int n = static_cast<int>(square.pawns.size());
    if (!square.node) return;
    online::stackOrder(square, GameManager::of(device()).myPlayerIndex, order_);
    bool oneOwner = true, ringed = false;
    for (online::PawnState* p : order_) {
        const LudoPawnController* pawn = LudoPawnController::of(p);
        // A pawn in a joint makes this false even when one player owns the whole stack.
        oneOwner = oneOwner && p->playerIndex == order_.front()->playerIndex && !p->inJoint();
        ringed = ringed || (pawn->highlight && pawn->highlight->activeSelf());
    }
    const bool top = online::drawnAsTopPawn(n, oneOwner, ringed);
    badgeSquare(square, top, n);
    const platform::Vec3 at = square.node->position();
    constexpr float kSquare = 20;  // stack units a square
    for (int k = 0; k < n; ++k) {
        LudoPawnController* pawn = LudoPawnController::of(order_[k]);
        // A pawn on its way keeps its own position but still uses up slot k.
        if (pawn->moving()) continue;
        online::StackSlot slot = online::stackSlot(k, n);
        if (top) slot = {0, online::kTopPawn.scale, online::kTopPawn.dy * kSquare, kSquare, kSquare};
        platform::SceneObject& o = pawn->gameObject();
        o.setPosition({at.x + slot.dx * stackUnit, at.y + slot.dy * stackUnit, at.z});
        o.setLocalScale(pawn->initScale * slot.scale);
        // Each pawn goes to the end in turn, so the last in order_ is drawn over the rest.
        o.setAsLastSibling();
        // The pawn's rectangle is its touch area: its slot of the square, never a neighbour's; a ringed
        // pawn alone on its square also owns the whole of its ring, which reaches past the square.
        if (stackTouch > 0 && slot.scale > 0) {
            // The size is scaled along with the pawn, so it is divided by the slot's scale first.
            // With stackTouch 60, touchW 10 and scale 0.5 the width is 60 * 10 / 20 / 0.5 = 60,
            // which at initScale 1 shows as 30, half a square.
            platform::Vec2 touch{stackTouch * slot.touchW / 20 / slot.scale,
                                 stackTouch * slot.touchH / 20 / slot.scale};
            if (n == 1 && pawn->highlight && pawn->highlight->activeSelf())
                touch = {std::max(touch.x, pawn->highlight->size().x), std::max(touch.y, pawn->highlight->size().y)};
            o.setSize(touch);
        }
    }
}

// badgeOf_[b] is the square badge b is shown on, or null when the badge is free. A square keeps
// its badge from one layout to the next and gives it back once it is no longer drawn as a top
// pawn.
void LudoGameController::badgeSquare(const online::SquareState& square, bool top, int n) {
    badgeOf_.resize(stackBadges.size(), nullptr);
    std::size_t b = 0;
    while (b < badgeOf_.size() && badgeOf_[b] != &square) ++b;
    if (!top) {
        if (b < badgeOf_.size()) {
            badgeOf_[b] = nullptr;
            if (stackBadges[b]) stackBadges[b]->setActive(false);
        }
        return;
    }
    if (b == badgeOf_.size()) {
        b = 0;
        while (b < badgeOf_.size() && badgeOf_[b]) ++b;
        // With no free badge the stack is drawn without a count.
        if (b == badgeOf_.size() || !stackBadges[b]) return;
        badgeOf_[b] = &square;
    }
    constexpr float kSquare = 20;
    const platform::Vec3 at = square.node->position();
    stackBadges[b]->setPosition({at.x + online::kTopPawn.badgeDx * kSquare * stackUnit,
                                 at.y + online::kTopPawn.badgeDy * kSquare * stackUnit, at.z});
    stackBadges[b]->setActive(true);
    if (b < stackBadgeCounts.size() && stackBadgeCounts[b]) stackBadgeCounts[b]->text = n == 3 ? "3" : "4";
}

// Indices can come from events, so one outside the players or the four pawns, 0 to 3, gives null,
// which callers test for.
LudoPawnController* LudoGameController::pawnOf(int playerIndex, int pawnIndex) const {
    auto& objs = GameManager::of(device()).playerObjects;
    if (playerIndex < 0 || playerIndex >= static_cast<int>(objs.size()) || pawnIndex < 0 || pawnIndex > 3)
        return nullptr;
    platform::SceneObject* o = objs[playerIndex]->pawns[pawnIndex];
    return o ? o->get<LudoPawnController>() : nullptr;
}

bool LudoGameController::atRest() const {
    for (const auto* list : {&Pawns1, &Pawns2, &Pawns3, &Pawns4})
        for (const LudoPawnController* p : *list)
            if (p && p->moving()) return false;
    return true;
}

void LudoGameController::update() {
    // Held events wait for pawns and dice to come to rest, so the queue is tried again each frame
    // and not only when an event arrives.
    applyHeld();
    // A stack broken up without a layout of its square (a capture, a leaver's pawns sent home).
    for (std::size_t b = 0; b < badgeOf_.size(); ++b)
        if (badgeOf_[b] && badgeOf_[b]->pawns.size() < 3) {
            badgeOf_[b] = nullptr;
            if (stackBadges[b]) stackBadges[b]->setActive(false);
        }
}

void LudoGameController::OnEvent(const platform::RoomEvent& event) {
    if (!protocol::isBoardEvent(event.code) || MatchRejoin::of(device()).holding()) return;
    platform::debugLog("Received event Ludo: " + std::to_string(event.code));
    receiveTurnEvent(event);
}

// Reached from the held queue once the event is due. checkedSender has by then matched playerIndex
// to a player of the match, so it can index playerObjects directly; pawnIndex is checked in
// pawnOf.
void LudoGameController::applyBoardEvent(const platform::RoomEvent& event) {
    auto& gm = GameManager::of(device());
    if (auto m = protocol::read<protocol::DiceRoll>(event)) {
        turn_.thrown = m->dieValue;
        // Throws of 6, 6 give 2, and a 3 after them sets it back to 0.
        turn_.sixes = m->dieValue == 6 ? turn_.sixes + 1 : 0;
        turn_.moved = false;
        nextShotPossible = false;  // a capture by the move to come sets it
        // A throw seen from another device stops the turn cue as a throw made here does.
        GameGUIController::stopBlink() = true;
        if (gUIController) gUIController->PauseTimers();
        if (platform::SceneObject* d = gm.playerObjects[m->playerIndex]->dice)
            if (auto* die = d->get<GameDiceController>()) die->RollDiceStart(m->dieValue);
    } else if (auto m = protocol::read<protocol::PawnMove>(event)) {
        steps = m->dieValue;
        turn_.moved = true;
        // A pawn that cannot be found leaves the mover null, and turnSoFar then reports no arrival
        // home.
        turnMover_ = pawnOf(m->playerIndex, m->pawnIndex);
        if (LudoPawnController* p = pawnOf(m->playerIndex, m->pawnIndex)) p->MakeMovePC();
    } else if (auto m = protocol::read<protocol::PawnRemove>(event)) {
        if (LudoPawnController* p = pawnOf(m->playerIndex, m->pawnIndex)) p->GoToInitPosition();
    } else {
        device().log().warning("Dropped malformed board event " + std::to_string(event.code));
    }
}

LUDO_REGISTER_SCRIPT(LudoGameController)
