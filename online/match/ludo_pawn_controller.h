// LudoPawnController: one pawn of the online board: its route, moves square by square, landing,
// captures and joints.
#pragma once

#include <cassert>
#include <string>
#include <vector>

#include "online/match/board_fields.h"
#include "platform/audio.h"
#include "platform/script.h"

class LudoGameController;
class PlayerObject;

class LudoPawnController : public platform::Script, public online::PawnState {
    LUDO_SCRIPT(LudoPawnController)
public:
    static void describe(platform::ClassBuilder<LudoPawnController>& b);

    platform::AudioSource* killedPawnSound = nullptr;
    platform::AudioSource* inHomeSound = nullptr;
    platform::SceneObject* pawnTop = nullptr;
    platform::SceneObject* pawnTopMultiple = nullptr;
    platform::SceneObject* highlight = nullptr;
    LudoGameController* ludoController = nullptr;
    float singlePathSpeed = 0.13f;
    float MoveToStartPositionSpeed = 0.25f;
    platform::Vec3 initScale = platform::Vec3::one();
    bool myTurn = false;
    std::vector<platform::AudioSource*> sound;
    platform::Vec3 initPosition{};
    bool canMakeJoint = false;
    int currentAudioSource = 0;

    void awake() override;
    void start() override;
    void update() override;

    void Highlight(bool on);
    // The legality test; a legal pawn is also marked.
    bool CheckIfCanMove(int steps);
    int GetMoveScore(int steps) const;
    // Local move (touched or automatic) on the device of the human on turn: announces PawnMove.
    void MakeMove();
    // Remote move: a received PawnMove or a bot's move.
    void MakeMovePC();
    // Back to the yard, with the capture sound; a joint partner goes too.
    void GoToInitPosition();
    void MoveBySteps(int n);
    // A hop's tween completed: the next hop starts, or the move arrives.
    void HopFinished();
    // The arrival of a move, run by the completion of its last tween.
    void MoveFinished();
    // The pawn is on its way (a hop, the slide out of or back to the yard).
    bool moving() const;

    // The pawn script a board pawn belongs to (checked: every board pawn of a match scene is one).
    static LudoPawnController* of(online::PawnState* p) {
        auto* pawn = static_cast<LudoPawnController*>(p);
        assert((!p || (p->node && p->node->get<LudoPawnController>() == pawn)) && "a board pawn without its script");
        return pawn;
    }

private:
    platform::Vec2 initSize_{};  // the pawn's rectangle as designed: its touch area in the yard
    void startMove();
    // Starts the hops of a move by n squares; false when there is no square to hop to.
    bool layHops(int n);
    void startNextHop();
    void slideTo(platform::Vec3 to, float seconds, const char* onComplete);
    void returnToYardVisual();
    void landed();
    void showJointTop(bool joint);
    void playStepSound();
    PlayerObject* owner() const;

    // Squares still to hop to after the running hop, in order.
    std::vector<platform::Vec3> hopTargets_;
};
