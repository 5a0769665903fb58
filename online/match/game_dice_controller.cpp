// GameDiceController and DiceController2: throws, the animation and the face.
#include "online/match/game_dice_controller.h"

#include <string>

#include "online/lobby/game_manager.h"
#include "online/lobby/static_strings.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_game_controller.h"
#include "online/match/match_dice.h"
#include "online/match/match_support.h"
#include "online/match/protocol/fair_dice_messages.h"
#include "platform/device_services.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "settings/main_control.h"

namespace {
// Takes one seat's die from the touch or the bot's throw to the shown face. RollDice and
// RollDiceBot both end in RollDiceStart, which plays the animation and schedules FinishAnim;
// DiceController2 then calls SetDiceValue, which shows the face and asks the board to highlight
// pawns where this device makes the move. When the service draws the throw, its value and the
// animation's end may come in either order: awaitingThrow_ and animationEnded_ make the later of
// the two show the face. The doSix flag is kept per device and shared by the dice.
struct DiceStatics {
    bool doSix = false;
};
}  // namespace

bool& GameDiceController::doSix() { return platform::Device::current().global<DiceStatics>().doSix; }

void GameDiceController::describe(platform::ClassBuilder<GameDiceController>& b) {
    b.field("hel", &GameDiceController::hel).optional();
    b.field("diceValueSprites", &GameDiceController::diceValueSprites);
    b.field("arrowObject", &GameDiceController::arrowObject);
    b.field("diceValueObject", &GameDiceController::diceValueObject);
    b.field("diceAnim", &GameDiceController::diceAnim);
    b.field("isMyDice", &GameDiceController::isMyDice);
    b.field("LudoController", &GameDiceController::LudoController);
    b.field("controller", &GameDiceController::controller);
    b.field("button", &GameDiceController::button);
    b.field("notInteractable", &GameDiceController::notInteractable);
    b.field("steps", &GameDiceController::steps);
    b.staticField("doSix", &GameDiceController::doSix);
    b.op("RollDice", &GameDiceController::RollDice);
    b.op("SetDiceValue", &GameDiceController::SetDiceValue);
    b.op("EnableShot", &GameDiceController::EnableShot);
    b.op("DisableShot", &GameDiceController::DisableShot);
    b.op("EnableDiceShadow", &GameDiceController::EnableDiceShadow);
    b.op("DisableDiceShadow", &GameDiceController::DisableDiceShadow);
}

void GameDiceController::awake() { hel = MainControl::instsnce(); }

void GameDiceController::start() {
    LudoController = device().scenes().find("GameSpecific");
    // Stays null when the scene has no GameSpecific object, so the methods below test it before
    // use.
    if (LudoController) controller = LudoController->getInChildren<LudoGameController>(true);
    button = gameObject().get<platform::Button>();
    if (button) button->interactable = false;
}

static GameGUIController* gui(platform::Device& d) { return d.scenes().findObjectOfType<GameGUIController>(true); }

void GameDiceController::EnableShot() {
    auto& gm = GameManager::of(device());
    // A bot needs no touch: the board is told to play on and the shadow is lifted, while button,
    // arrow, sound and vibration are left out.
    if (gm.currentPlayer && gm.currentPlayer->isBot) {
        if (gm.miniGame) gm.miniGame->BotTurn(false);
        if (notInteractable) notInteractable->setActive(false);
        return;
    }
    // Any stored value other than 0 means vibrations are off; match::vibrationOn() is asked just
    // when it is 0.
    if (device().prefs().getInt(StaticStrings::VibrationsKey()) != 0) {
        device().log().info("Vibrations OFF");
    } else if (match::vibrationOn()) {
        device().log().info("Vibrate");
        device().services().vibrate();
    }
    if (match::soundOn())
        if (GameGUIController* g = gui(device()); g && g->myTurnSource) g->myTurnSource->play();
    if (notInteractable) notInteractable->setActive(false);
    if (button) button->interactable = true;
    if (arrowObject) arrowObject->setActive(true);
}

void GameDiceController::DisableShot() {
    if (notInteractable) notInteractable->setActive(true);
    if (button) button->interactable = false;
    if (arrowObject) arrowObject->setActive(false);
}

// Changes the shadow alone. SetTurn can thus cover all the dice without touching their buttons or
// arrows.
void GameDiceController::EnableDiceShadow() {
    if (notInteractable) notInteractable->setActive(true);
}

void GameDiceController::DisableDiceShadow() {
    if (notInteractable) notInteractable->setActive(false);
}

void GameDiceController::RollDice() {
    if (!isMyDice) return;
    GameGUIController* g = gui(device());
    // Stays set until the next SetTurn; meanwhile GameGUIController::update hides the indicators
    // in each frame.
    GameGUIController::stopBlink() = true;
    if (controller) controller->nextShotPossible = false;
    // The countdown stands still while the die rolls; SetDiceValue restarts it once the face is
    // shown.
    if (g) g->PauseTimers();
    if (button) button->interactable = false;
    device().log().info("Roll Dice");
    if (arrowObject) arrowObject->setActive(false);
    MatchDice& fair = MatchDice::of(device());
    if (fair.drawnByService()) {
        // The service draws the throw: the die rolls while the request is on its way, and DiceRoll
        // goes out with the value once it is here. The hidden 4-to-6 draw has no say over it.
        doSix() = false;
        // Both flags must be set before RollDiceStart: without a DiceController2 it calls
        // SetDiceValue at once, which then has to note that the animation ended instead of showing
        // a face.
        awaitingThrow_ = true;
        animationEnded_ = false;
        askedAt_ = device().time().time();
        // The 0 just fills steps for now. SetDiceValue returns early while the throw is awaited,
        // and throwArrived stores the real value.
        RollDiceStart(0);
        fair.requestThrow(device());
        return;
    }
    int value;
    // The upper bound is not drawn: range(4, 7) gives 4, 5 or 6, and range(1, 7) gives 1 to 6. The
    // flag is cleared after one use, so the throw after it is ordinary again.
    if (doSix()) {
        value = device().random().range(4, 7);
        doSix() = false;
    } else {
        value = device().random().range(1, 7);
    }
    RollDiceStart(value);
    match::send(device(), protocol::DiceRoll{value, g ? g->GetCurrentPlayerIndex() : 0});
    device().log().info("Value: " + std::to_string(value));
}

void GameDiceController::RollDiceStart(int value) {
    if (match::soundOn() && diceSound) diceSound->play();
    if (diceAnim) {
        diceAnim->setActive(true);
        if (auto* anim = diceAnim->get<platform::Animator>()) anim->play("RollDiceAnimation");
        if (auto* d2 = diceAnim->get<DiceController2>()) {
            // A FinishAnim still pending from an earlier throw would end this animation too soon,
            // so it is cancelled before the new one is scheduled.
            d2->cancelInvoke("FinishAnim");
            d2->invoke("FinishAnim", rollTime);
        }
    }
    if (diceValueObject) diceValueObject->setActive(false);
    steps = value;
    rolling_ = true;
    ++throwCount_;
    // A started throw counts as progress, which resets the watch for a turn that stands still.
    if (GameGUIController* g = gui(device())) g->turnProgressed();
    // With no DiceController2 nothing would report the animation's end, so the face is set
    // straight away. This comes last because SetDiceValue needs steps and clears rolling_.
    if (!diceAnim || !diceAnim->get<DiceController2>()) SetDiceValue();
}

// For a throw whose value is already known: unlike RollDice it draws nothing, sends nothing and
// does not test isMyDice.
void GameDiceController::RollDiceBot(int value) {
    GameGUIController::stopBlink() = true;
    if (controller) controller->nextShotPossible = false;
    if (GameGUIController* g = gui(device())) g->PauseTimers();
    device().log().info("Roll Dice bot");
    RollDiceStart(value);
}

void GameDiceController::update() {
    if (!awaitingThrow_) return;
    MatchDice& fair = MatchDice::of(device());
    // The value is looked for before the time limit, so one that has arrived is used even when the
    // limit has just run out.
    if (auto value = fair.takeDrawn()) {
        throwArrived(*value);
        return;
    }
    // Asked at second 100, the throw is still awaited at 115 and given up just after it, since the
    // difference must exceed 15.
    const bool unanswered = device().time().time() - askedAt_ > kDrawAnswerSeconds;
    if (unanswered && fair.awaitingDraw()) {
        device().log().warning("The room service did not answer the request for a throw");
        fair.cancelDraw();
    }
    if (!fair.awaitingDraw()) {
        // Refused or unanswered: the turn's countdown runs again, so that the turn ends as a missed
        // one would.
        awaitingThrow_ = false;
        rolling_ = false;
        if (diceAnim) diceAnim->setActive(false);
        if (GameGUIController* g = gui(device())) g->restartTimer();
    }
}

void GameDiceController::throwArrived(int value) {
    // Cleared first, because SetDiceValue at the end of this method would otherwise take the throw
    // as still on its way.
    awaitingThrow_ = false;
    steps = value;
    GameGUIController* g = gui(device());
    MatchDice::of(device()).recordOwnThrow(device(), value);
    match::send(device(), protocol::DiceRoll{value, g ? g->GetCurrentPlayerIndex() : 0});
    device().log().info("Value: " + std::to_string(value));
    // If the animation is still running, nothing is shown yet: FinishAnim will call SetDiceValue,
    // which then finds the value in steps.
    if (animationEnded_) SetDiceValue();
}

void GameDiceController::SetDiceValue() {
    if (awaitingThrow_) {
        animationEnded_ = true;
        return;
    }
    device().log().info("Set dice value called");
    rolling_ = false;
    if (diceValueObject) {
        // Faces are stored from index 0, so a 6 shows diceValueSprites[5]. A value without a
        // sprite leaves the former picture.
        if (auto* img = diceValueObject->get<platform::Image>();
            img && steps >= 1 && steps <= static_cast<int>(diceValueSprites.size()))
            img->picture = diceValueSprites[steps - 1];
        diceValueObject->setActive(true);
    }
    if (diceAnim) diceAnim->setActive(false);
    if (GameGUIController* g = gui(device())) g->restartTimer();
    auto& gm = GameManager::of(device());
    // The local die's throws played from events (the match so far after a rejoin, a replay) were
    // moved from the events too.
    const GameGUIController* g = gui(device());
    const bool ownThrow = isMyDice && !(g && g->ownTurnsFromEvents());
    // A remote player's throw ends here with its face shown; pawns are highlighted for this
    // device's own live throws and for bots.
    if (controller && gm.currentPlayer && (ownThrow || gm.currentPlayer->isBot))
        controller->HighlightPawnsToMove(*gm.currentPlayer, steps);
}

void DiceController2::describe(platform::ClassBuilder<DiceController2>& b) {
    b.field("mainDice", &DiceController2::mainDice);
    // RollDiceStart uses this name in invoke and cancelInvoke, so the strings have to change
    // together.
    b.op("FinishAnim", &DiceController2::FinishAnim);
}

void DiceController2::FinishAnim() {
    if (mainDice) mainDice->SetDiceValue();
}

LUDO_REGISTER_SCRIPT(GameDiceController)
LUDO_REGISTER_SCRIPT(DiceController2)
