// The built-in avatars, as the cross-scene container holds them.
#include "online/lobby/built_in_avatars.h"

#include "analytics/static_game_variables_controller.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace lobby {
namespace {

// The search runs on every call and keeps no pointer, so a container replaced by a scene change is
// picked up. It also finds an inactive holder.
const StaticGameVariablesController* container() {
    platform::SceneObject* holder =
        platform::Device::current().scenes().findIncludingInactive("StaticGameVariablesContainer");
    return holder ? holder->get<StaticGameVariablesController>() : nullptr;
}

}  // namespace

platform::PictureRef builtInAvatar(int index) {
    const auto* c = container();
    // The empty list must be ruled out here, because the fallback below reads avatars[0].
    if (!c || c->avatars.empty()) {
        platform::debugLog("No built-in avatars: the scene has no StaticGameVariablesContainer with avatars");
        return nullptr;
    }
    const auto& avatars = c->avatars;
    // With five avatars, index 4 gives the last one, while 5 and -1 both give avatar 0.
    return index >= 0 && index < static_cast<int>(avatars.size()) ? avatars[index] : avatars[0];
}

int builtInAvatarCount() {
    const auto* c = container();
    return c ? static_cast<int>(c->avatars.size()) : 0;
}

}  // namespace lobby
