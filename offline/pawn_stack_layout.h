// PawnStackLayout: lays out the pawns that rest on one square so that each stays visible and
// touchable inside it, and gives yard and lone pawns touch areas larger than their pictures.
#pragma once

#include <array>
#include <vector>

#include "offline/pawn_family.h"
#include "platform/math.h"
#include "platform/script.h"

class GameScript;
namespace platform {
class Text;
}

namespace offline {

// Where the k-th of n pawns resting on a square sits, as an offset from the square's centre in
// units of the stacking shift (15 scene units), its scale, and the touch box it owns (same units).
struct StackSlot {
    float dx = 0, dy = 0;
    float scale = 1;
    float touchW = 2, touchH = 2;  // a lone pawn owns its whole square (two shifts wide)
};
StackSlot stackSlot(int k, int n);
// Three or four pawns of one colour drawn as their top pawn with a count badge: a full-size slot
// that owns the whole square.
StackSlot stackedSlot();

}  // namespace offline

// The table's pawns are laid out every frame from where they rest: a pawn that is not moving and
// holds a square name rests on the square it stopped on; every pawn resting on that square, of any
// colour (several colours share the start and star squares), takes a slot of stackSlot in the
// order they arrived. Two pawns stand side by side one stacking shift apart at 0.7 of their size;
// three and four share the square in a triangle and a square. A pawn in its yard is left where the
// rules put it, at full size. Three or four pawns of one colour, while none of them is ringed, are
// drawn as the top pawn with a badge that counts them; when the player must choose among them they
// spread into their slots again. Nothing here changes a rule: only positions, scales, touch boxes.
class PawnStackLayout : public platform::Script {
    LUDO_SCRIPT(PawnStackLayout)
public:
    static void describe(platform::ClassBuilder<PawnStackLayout>& b) {
        b.field("shift", &PawnStackLayout::shift);
        b.field("yardTouch", &PawnStackLayout::yardTouch);
    }

    float shift = 15;      // the stacking shift, in the pawns' scene units
    float yardTouch = 60;  // side of a yard pawn's touch box, in scene units
    // Count badges, made hidden under the pawns' parent (drawn over the pawns), each with its label.
    std::vector<platform::SceneObject*> badges;
    std::vector<platform::Text*> badgeTexts;

    void start() override;
    void update() override;

private:
    struct Rest {
        bool resting = false;
        platform::Vec3 anchor{};  // the square's centre, in the pawns' local space
        platform::Vec3 placed{};  // where this layout last put the pawn
        unsigned long long arrival = 0;
    };
    void place(int pawn, const offline::StackSlot& slot);

    GameScript* table_ = nullptr;
    std::array<Rest, offline::kPawns> rest_{};
    unsigned long long arrivals_ = 0;
};
