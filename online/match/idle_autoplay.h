// IdleAutoplay: plays the local player's turns while the player is away (three turns in a row
// ended without a throw): it throws the local die and moves the pawn the online bot would choose,
// through the same buttons a touch uses, so every event goes out as the player's own. Any touch on
// the screen gives the turns back. A note over the local seat says the turns are being played.
#pragma once

#include "online/match/idle_turns.h"
#include "platform/script.h"
#include "platform/widgets.h"

class GameGUIController;

class IdleAutoplay : public platform::Script {
    LUDO_SCRIPT(IdleAutoplay)
public:
    static void describe(platform::ClassBuilder<IdleAutoplay>& b);

    static constexpr float kThrowSeconds = 1.0f;   // after the die is ready
    static constexpr float kChoiceSeconds = 0.6f;  // after the pawns are ringed

    GameGUIController* gui = nullptr;
    platform::SceneObject* note = nullptr;  // "Autoplay — tap to play", shown while playing for the player

    void update() override;
    const online::IdleTurns& turns() const { return turns_; }

private:
    void play(float dt);

    online::IdleTurns turns_;
    bool myTurn_ = false;
    bool threw_ = false;  // the player threw (by a touch) in the current turn
    bool rolling_ = false;
    bool autoThrow_ = false;  // the throw now rolling was made here
    float waited_ = 0;
};
