// The count badges of stacks drawn as their top pawn (online::drawnAsTopPawn), the same in both
// games: a gold disc with the number of pawns under it.
#pragma once

#include <vector>

namespace platform {
class Device;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

struct StackBadges {
    std::vector<platform::SceneObject*> badges;  // made hidden
    std::vector<platform::Text*> counts;         // each badge's number
};
// Four badges (at most four squares can hold three pawns of one player at once) under a new object
// `name` of `parent`, `side` units across in the parent's space and `scale` canvas units a unit.
StackBadges makeStackBadges(platform::Device& d, const char* name, platform::SceneObject* parent, float side,
                            float scale);

}  // namespace app
