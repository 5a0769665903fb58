// PawnStackLayout: slots for the pawns resting on one square, applied every frame.
#include "offline/pawn_stack_layout.h"

#include <algorithm>
#include <cmath>

#include "offline/game_script.h"
#include "offline/pawn_scripts.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "rules/board_rules.h"

namespace offline {

StackSlot stackSlot(int k, int n) {
    if (n <= 1) return {};
    // A pawn's picture stands on a token that hangs below its centre: lifting a shared square's pawns
    // by a tenth of their scale centres the drawings in their cells, so that none spills over the edge.
    constexpr float kLift = 0.1f;
    if (n == 2) return {k == 0 ? -0.5f : 0.5f, 0, 0.7f, 1, 2};
    if (n == 3) {
        static constexpr float kX[3] = {-0.5f, 0.5f, 0}, kY[3] = {-0.5f, -0.5f, 0.5f};
        return {kX[k], kY[k] - kLift * 0.56f, 0.56f, 1, 1};
    }
    // Four and more: a grid of cols x cols cells, filled row by row.
    const int cols = n <= 4 ? 2 : n <= 9 ? 3 : 4;
    const float cell = 2.0f / static_cast<float>(cols);
    const float origin = -1 + cell / 2;
    const float scale = cols == 2 ? 0.56f : cols == 3 ? 0.38f : 0.29f;
    return {origin + cell * static_cast<float>(k % cols), origin + cell * static_cast<float>(k / cols) - kLift * scale,
            scale, cell, cell};
}

// A square is two stacking shifts across.
StackSlot stackedSlot() { return {0, 2 * online::kTopPawn.dy, online::kTopPawn.scale, 2, 2}; }

}  // namespace offline

void PawnStackLayout::start() { table_ = device().scenes().findObjectOfType<GameScript>(); }

void PawnStackLayout::update() {
    if (!table_) return;
    platform::Tweens& tweens = device().tweens();
    for (int p = 0; p < offline::kPawns; ++p) {
        Rest& r = rest_[p];
        platform::SceneObject* pawn = table_->pawn(p);
        if (!pawn || !pawn->activeInHierarchy()) {
            r.resting = false;
            continue;
        }
        if (tweens.isMoving(*pawn)) {
            r.resting = false;
            continue;
        }
        if (offline::pawnSquareName(p) == "none") {
            // In the yard (or just captured): full size where the rules put it.
            r.resting = false;
            place(p, {0, 0, 1, yardTouch / shift, yardTouch / shift});
            continue;
        }
        // Coming to rest, or put somewhere by the rules: that spot is the square's centre.
        const platform::Vec3 now = pawn->localPosition();
        if (!r.resting || now.x != r.placed.x || now.y != r.placed.y) {
            r.resting = true;
            r.anchor = now;
            r.placed = now;
            r.arrival = ++arrivals_;
        }
    }
    std::size_t badgesUsed = 0;
    for (int p = 0; p < offline::kPawns; ++p) {
        const Rest& r = rest_[p];
        if (!r.resting) continue;
        int n = 0, k = 0;
        bool oneColour = true, ringed = false;
        for (int q = 0; q < offline::kPawns; ++q) {
            const Rest& o = rest_[q];
            if (!o.resting || std::fabs(o.anchor.x - r.anchor.x) > 0.5f || std::fabs(o.anchor.y - r.anchor.y) > 0.5f)
                continue;
            ++n;
            if (o.arrival < r.arrival || (o.arrival == r.arrival && q < p)) ++k;
            oneColour = oneColour && offline::colourOfPawn(q) == offline::colourOfPawn(p);
            ringed = ringed || (table_->border(q) && table_->border(q)->activeSelf());
        }
        if (online::drawnAsTopPawn(n, oneColour, ringed)) {
            place(p, offline::stackedSlot());
            // The last to arrive carries the group's badge.
            if (k == n - 1 && badgesUsed < badges.size() && badges[badgesUsed]) {
                platform::SceneObject& badge = *badges[badgesUsed];
                badge.setLocalPosition({r.anchor.x + 2 * online::kTopPawn.badgeDx * shift,
                                        r.anchor.y + 2 * online::kTopPawn.badgeDy * shift, r.anchor.z});
                if (!badge.activeSelf()) badge.setActive(true);
                if (badgesUsed < badgeTexts.size() && badgeTexts[badgesUsed])
                    badgeTexts[badgesUsed]->text = n == 3 ? "3" : "4";
                ++badgesUsed;
            }
        } else {
            offline::StackSlot slot = offline::stackSlot(k, n);
            // A ringed pawn alone on its square also owns the whole of its ring, which reaches past
            // the square (pawns of the colour on turn are drawn, and touched, over their neighbours).
            if (n == 1)
                if (platform::SceneObject* ring = table_->border(p); ring && ring->activeSelf()) {
                    slot.touchW = std::max(slot.touchW, ring->size().x / shift);
                    slot.touchH = std::max(slot.touchH, ring->size().y / shift);
                }
            place(p, slot);
        }
    }
    for (std::size_t b = badgesUsed; b < badges.size(); ++b)
        if (badges[b] && badges[b]->activeSelf()) badges[b]->setActive(false);
}

void PawnStackLayout::place(int p, const offline::StackSlot& slot) {
    platform::SceneObject& pawn = *table_->pawn(p);
    Rest& r = rest_[p];
    if (r.resting) {
        const platform::Vec3 at{r.anchor.x + slot.dx * shift, r.anchor.y + slot.dy * shift, r.anchor.z};
        if (at.x != r.placed.x || at.y != r.placed.y) {
            pawn.setLocalPosition(at);
            r.placed = at;
        }
    }
    if (pawn.localScale().x != slot.scale) pawn.setLocalScale({slot.scale, slot.scale, slot.scale});
    // The touch box is sized in the pawn's own units, which its scale shrinks.
    if (platform::Button* button = table_->button(p)) {
        const platform::Vec2 size{slot.touchW * shift / slot.scale, slot.touchH * shift / slot.scale};
        platform::SceneObject& touch = button->gameObject();
        if (touch.size().x != size.x || touch.size().y != size.y) touch.setSize(size);
    }
}

LUDO_REGISTER_SCRIPT(PawnStackLayout)
