// GameDiceController: one seat's die (throw by touch on the local seat, the throw animation on every
// device, the face, then the board's selection); DiceController2 reports the animation's end.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/picture.h"
#include "platform/script.h"
#include "platform/widgets.h"

class LudoGameController;
class MainControl;

class GameDiceController : public platform::Script {
    LUDO_SCRIPT(GameDiceController)
public:
    static void describe(platform::ClassBuilder<GameDiceController>& b);
    // Shared by all dice: the next local throw is drawn from 4 to 6.
    static bool& doSix();

    MainControl* hel = nullptr;
    std::vector<platform::PictureRef> diceValueSprites;
    platform::SceneObject* arrowObject = nullptr;
    platform::SceneObject* diceValueObject = nullptr;
    platform::SceneObject* diceAnim = nullptr;
    bool isMyDice = false;
    platform::SceneObject* LudoController = nullptr;
    LudoGameController* controller = nullptr;
    platform::Button* button = nullptr;
    platform::SceneObject* notInteractable = nullptr;
    int steps = 0;
    platform::AudioSource* diceSound = nullptr;
    // Seconds the throw animation plays.
    float rollTime = 0.6f;

    void awake() override;
    void start() override;
    void update() override;

    void EnableShot();
    void DisableShot();
    void EnableDiceShadow();
    void DisableDiceShadow();
    void RollDice();
    void RollDiceStart(int value);
    void RollDiceBot(int value);
    void SetDiceValue();

    // The throw animation plays: the face is not shown yet.
    bool rolling() const { return rolling_; }
    // Throws this die has shown since the match scene started.
    int throwCount() const { return throwCount_; }

private:
    bool rolling_ = false;
    int throwCount_ = 0;
    // The throw was asked of the room service and its value is on its way; the animation that
    // ends first waits for it.
    bool awaitingThrow_ = false;
    bool animationEnded_ = false;
    double askedAt_ = 0;
    static constexpr double kDrawAnswerSeconds = 15;
    void throwArrived(int value);
};

class DiceController2 : public platform::Script {
    LUDO_SCRIPT(DiceController2)
public:
    static void describe(platform::ClassBuilder<DiceController2>& b);
    GameDiceController* mainDice = nullptr;
    void FinishAnim();
};
