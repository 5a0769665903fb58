// The count badges of stacks drawn as their top pawn.
#include "app/scenes/stack_badges.h"

#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace app {

// Builds four hidden discs, each with its number as a child, under one scaled root. The two
// returned lists run in parallel, so counts[b] is the number on badges[b]. All badges start at the
// origin with an empty number: the caller places, fills and shows them.
StackBadges makeStackBadges(platform::Device& d, const char* name, platform::SceneObject* parent, float side,
                            float scale) {
    StackBadges s;
    platform::SceneObject& root = kit::object(d, name, parent, {0, 0, 0}, {0, 0});
    // Scaling the root lets sizes below stay in the parent's units: a side of 40 at scale 2 covers
    // 80.
    root.setLocalScale({scale, scale, 1});
    for (int b = 0; b < 4; ++b) {
        const std::string badgeName = "StackBadge" + std::to_string(b);
        platform::Image& badge =
            kit::picture(d, badgeName, &root, {0, 0, 0}, {side, side}, art::kCircle, palette::kGold);
        platform::Text& count = kit::label(d, badgeName + "Count", &badge.gameObject(), {0, 0, 0}, {side, side}, "",
                                           side * 0.75f, palette::kText);
        badge.gameObject().setActive(false);
        s.badges.push_back(&badge.gameObject());
        s.counts.push_back(&count);
    }
    return s;
}

}  // namespace app
