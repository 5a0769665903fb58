// The online board's rules as pure data and functions: squares, pawns, joints, the legality test,
// the landing outcome and the bot's move score. The scene scripts carry this state and add sound,
// animation and the turn flow on top.
#pragma once

#include <vector>

namespace platform {
class SceneObject;
}

namespace online {

// Rule variants, numbered as MyGameMode.
enum class RuleMode { Classic = 0, Master = 1, Quick = 2 };

struct SquareState;

struct PawnState {
    // Entry 0 is the seat's start square, the last entry is home. Shared squares are the same objects.
    std::vector<SquareState*> path;
    int currentPosition = -1;  // -1: in the yard
    PawnState* pawnInJoint = nullptr;
    bool mainInJoint = false;
    bool isOnBoard = false;
    int index = 0;        // 0..3 within its seat
    int playerIndex = 0;  // owner's position in the match's player list
    // The scene object this state belongs to (null in pure tests); used to print lists of pawns.
    platform::SceneObject* node = nullptr;

    int len() const { return static_cast<int>(path.size()); }
    bool inYard() const { return currentPosition < 0; }
    bool inJoint() const { return pawnInJoint != nullptr; }
    bool isHome() const { return currentPosition == len() - 1; }
    SquareState* square() const {
        return currentPosition >= 0 && currentPosition < len() ? path[currentPosition] : nullptr;
    }
};

struct SquareState {
    std::vector<PawnState*> pawns;  // in order of arrival
    bool isProtectedPlace = false;
    platform::SceneObject* node = nullptr;

    bool holds(const PawnState* p) const;
    void remove(const PawnState* p);
};

// What the legality test needs beyond the pawn and the board.
struct MoveContext {
    bool needToKillOpponentToEnterHome = false;
    bool canEnterHome = false;  // the owner has captured once
};

// The legality test of one pawn for a throw of `steps` (a joint's throw is halved inside).
bool checkIfCanMove(const PawnState& pawn, int steps, const MoveContext& ctx);

// The bot's score of a legal move: higher is better.
int getMoveScore(const PawnState& pawn, int steps, RuleMode mode, bool canEnterHome);

// What happened when a pawn (or the main member of a joint) came to rest on its square.
struct LandingOutcome {
    std::vector<PawnState*> captured;  // sent back to their yards, in the order they were taken
    PawnState* jointWith = nullptr;    // a joint formed with this pawn
    bool jointDissolved = false;       // the arriving joint became two single pawns
};

// Resolves the landing of `pawn`, which is already on its square's list: joints form and dissolve,
// captured pawns leave the square (and their joints), their positions reset to the yard.
LandingOutcome resolveLanding(PawnState& pawn, bool canMakeJoint);

// Puts a pawn back in its yard: off its square, out of its joint (the partner is returned too and
// listed in `alsoReturned`).
void sendToYard(PawnState& pawn, std::vector<PawnState*>* alsoReturned = nullptr);

// Two pawns become one joint; `main` handles its arrivals.
void formJoint(PawnState& main, PawnState& other);
void dissolveJoint(PawnState& pawn);

// Stack layout of a square holding `n` pawns, in the board's layout unit (a square is 20 units):
// the k-th pawn's offset from the square's centre, its scale factor and the touch box it owns.
// One or two pawns stand in a row 20 / n units apart at 1.05 - 0.05 n of their size. Three and
// more are laid out in a triangle or a grid inside the square instead: in a row 20 / n apart, the
// middle pawns of a stack of four would be covered by their neighbours.
struct StackSlot {
    float dx;
    float scale;
    float dy = 0;
    float touchW = 20, touchH = 20;
};
StackSlot stackSlot(int k, int n);

// Three or four pawns of one player (none of them in a joint) on one square are drawn, in both
// games, as their top pawn with a badge that counts them, unless the player must choose among them
// (one of them is ringed): then they spread into their stackSlot places so that each can be touched.
bool drawnAsTopPawn(int count, bool oneOwner, bool anyRinged);
// The top pawn and its badge, in squares from the square's centre (x right, y down) and in a lone
// pawn's size; the top pawn owns the whole square's touch area.
struct TopPawnLook {
    float scale = 0.8f;
    float dy = -0.04f;  // lifted a little: the token under the pawn's body hangs below its centre
    float badgeDx = 0.375f, badgeDy = -0.425f;
};
inline constexpr TopPawnLook kTopPawn{};
// The draw order of a square's pawns: the local player's pawns last (on top). The second form
// fills `out` (cleared first), so that a layout reuses its buffer.
std::vector<PawnState*> stackOrder(const SquareState& square, int localPlayerIndex);
void stackOrder(const SquareState& square, int localPlayerIndex, std::vector<PawnState*>& out);

}  // namespace online
