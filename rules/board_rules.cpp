// The online board's rules: legality, landing, joints, bot scores and the stack layout.
#include "rules/board_rules.h"

#include <algorithm>

namespace online {

// Decides whether a pawn may move, scores the move for a bot, settles what happens on the square
// it reaches, and lays out pawns that share a square. checkIfCanMove and getMoveScore only read
// the state; both take the full throw and halve it for a joint themselves. resolveLanding expects
// currentPosition and the square's list to be updated already, then changes them through
// formJoint, dissolveJoint and sendToYard. Those two records of where a pawn stands must agree,
// because a pawn finds the list it has to leave through its position.
bool SquareState::holds(const PawnState* p) const { return std::find(pawns.begin(), pawns.end(), p) != pawns.end(); }

void SquareState::remove(const PawnState* p) {
    auto it = std::find(pawns.begin(), pawns.end(), p);
    if (it != pawns.end()) pawns.erase(it);
}

bool checkIfCanMove(const PawnState& pawn, int steps, const MoveContext& ctx) {
    const int len = pawn.len();
    const int cur = pawn.currentPosition;
    if (cur < 0) return steps == 6;
    if (pawn.inJoint()) {
        // Two pawns move as one for half the throw: a joint goes 2 squares on a 4 and cannot use a
        // 3.
        if (steps % 2 != 0) return false;
        steps /= 2;
    }
    if (cur + steps < len) {
        const SquareState* dest = pawn.path[cur + steps];
        if (dest->pawns.size() == 2 && dest->pawns.front()->inJoint()) {
            if (!pawn.inJoint()) return false;
            if (dest->pawns.front()->playerIndex == pawn.playerIndex) return false;
            return true;  // a joint may land on another player's joint
        }
    }
    // The scan includes the destination and stops at the path's end, since a throw that overshoots
    // is refused only further down. Pawns that merely share a square do not block; the front one
    // must be in a joint.
    for (int i = 1; i <= steps && cur + i < len; ++i) {
        const SquareState* sq = pawn.path[cur + i];
        if (sq->pawns.size() > 1 && sq->pawns.front()->inJoint()) return false;  // blockade
    }
    // Home takes an exact throw: with len 10 and cur 6, 3 steps reach entry 9 and 4 are refused.
    if (cur == len - 1 || cur + steps > len - 1) return false;
    // The last six entries, home included, stay closed until canEnterHome is set; with len 10 they
    // begin at entry 4.
    if (cur + steps >= len - 6 && ctx.needToKillOpponentToEnterHome && !ctx.canEnterHome) return false;
    return true;
}

// The first case that fits decides the score, so reordering the tests changes the bot's choices.
// Legality is not tested here.
int getMoveScore(const PawnState& pawn, int steps, RuleMode mode, bool canEnterHome) {
    if (pawn.inYard()) return steps == 6 ? 300 : 0;
    if (mode == RuleMode::Quick && canEnterHome) return 500;
    if (pawn.inJoint()) steps /= 2;
    const int len = pawn.len();
    const int dest = pawn.currentPosition + steps;
    if (dest == len - 1) return 1000;
    if (dest < 0 || dest >= len) return 0;
    const SquareState* here = pawn.square();
    const SquareState* there = pawn.path[dest];
    const bool hereProtected = here && here->isProtectedPlace;
    if (!hereProtected && there->isProtectedPlace) return 400;
    bool same = false, other = false;
    for (const PawnState* p : there->pawns) {
        if (p == &pawn || p == pawn.pawnInJoint) continue;
        (p->playerIndex == pawn.playerIndex ? same : other) = true;
    }
    if (same) return 700;
    if (other) return 500;
    if (hereProtected) return -100;
    return 0;
}

void formJoint(PawnState& main, PawnState& other) {
    main.pawnInJoint = &other;
    other.pawnInJoint = &main;
    main.mainInJoint = true;
    other.mainInJoint = false;
}

void dissolveJoint(PawnState& pawn) {
    if (PawnState* partner = pawn.pawnInJoint) {
        partner->pawnInJoint = nullptr;
        partner->mainInJoint = false;
    }
    pawn.pawnInJoint = nullptr;
    pawn.mainInJoint = false;
}

void sendToYard(PawnState& pawn, std::vector<PawnState*>* alsoReturned) {
    // The pawn leaves the list before its position is reset, because square() returns null once
    // currentPosition is -1.
    if (SquareState* sq = pawn.square()) sq->remove(&pawn);
    pawn.currentPosition = -1;
    pawn.isOnBoard = false;
    if (PawnState* partner = pawn.pawnInJoint) {
        // Breaking the joint first ends the recursion: the partner's own call finds no partner
        // left to return.
        dissolveJoint(pawn);
        if (!partner->inYard()) {
            sendToYard(*partner, nullptr);
            if (alsoReturned) alsoReturned->push_back(partner);
        }
    }
}

LandingOutcome resolveLanding(PawnState& pawn, bool canMakeJoint) {
    LandingOutcome out;
    SquareState* sq = pawn.square();
    if (!sq) return out;
    if (sq->isProtectedPlace) {
        if (pawn.inJoint()) {
            dissolveJoint(pawn);
            out.jointDissolved = true;
        }
        return out;
    }
    // Newest to oldest, over a copy: captures change the list as we go.
    const std::vector<PawnState*> others(sq->pawns.rbegin(), sq->pawns.rend());
    for (PawnState* o : others) {
        // Capturing one member of a joint also takes its partner off the square, so the copy may
        // still name a pawn that has gone; holds() keeps it from being captured twice.
        if (o == &pawn || o == pawn.pawnInJoint || !sq->holds(o)) continue;
        if (o->playerIndex == pawn.playerIndex) {
            if (canMakeJoint && !pawn.inJoint()) {
                formJoint(pawn, *o);
                out.jointWith = o;
            }
            continue;
        }
        // Counted on the live list. Without canMakeJoint, two pawns of one owner protect each
        // other and only a lone one is captured.
        const auto ofOwner = std::count_if(sq->pawns.begin(), sq->pawns.end(),
                                           [&](const PawnState* p) { return p->playerIndex == o->playerIndex; });
        if (ofOwner == 1 || canMakeJoint) {
            out.captured.push_back(o);
            sendToYard(*o, &out.captured);
        }
    }
    return out;
}

// Needs n of at least 1 and k from 0 to n - 1, as k indexes the three-pawn tables directly. Two
// pawns get dx -5 and 5 at scale 0.95.
StackSlot stackSlot(int k, int n) {
    if (n <= 2) {
        const float s = 20.0f / static_cast<float>(n);
        return {s * (static_cast<float>(k) - static_cast<float>(n) / 2.0f + 0.5f),
                1.05f - 0.05f * static_cast<float>(n), 0, s, 20};
    }
    // Three and more stand at a size whose drawing (the token hangs below the body) fits their half of
    // the square, lifted a little so that the drawings sit centred in it.
    constexpr float kLift = 0.8f;
    if (n == 3) {
        static constexpr float kX[3] = {-5, 5, 0}, kY[3] = {-5, -5, 5};
        return {kX[k], 0.56f, kY[k] - kLift, 10, 10};
    }
    const int cols = n <= 4 ? 2 : n <= 9 ? 3 : 4;
    const float cell = 20.0f / static_cast<float>(cols);
    const float origin = -10 + cell / 2;
    // Slots fill row by row: for n 4 and k 3, cell is 10 and origin -5, giving dx 5 and dy 5 - 0.8
    // = 4.2.
    return {origin + cell * static_cast<float>(k % cols), n <= 4 ? 0.56f : 1.12f / static_cast<float>(cols),
            origin + cell * static_cast<float>(k / cols) - kLift * cell / 10, cell, cell};
}

bool drawnAsTopPawn(int count, bool oneOwner, bool anyRinged) {
    return count >= 3 && count <= 4 && oneOwner && !anyRinged;
}

// Inserting at the front reverses the other players' pawns: arrivals A1, B1, A2 with B local come
// out as A2, A1, B1.
void stackOrder(const SquareState& square, int localPlayerIndex, std::vector<PawnState*>& out) {
    out.clear();
    for (PawnState* p : square.pawns) {
        if (p->playerIndex == localPlayerIndex)
            out.push_back(p);
        else
            out.insert(out.begin(), p);
    }
}

std::vector<PawnState*> stackOrder(const SquareState& square, int localPlayerIndex) {
    std::vector<PawnState*> order;
    order.reserve(square.pawns.size());
    stackOrder(square, localPlayerIndex, order);
    return order;
}

}  // namespace online
