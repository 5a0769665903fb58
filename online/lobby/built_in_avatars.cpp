// The built-in avatars, as the cross-scene container holds them.
#include "online/lobby/built_in_avatars.h"

#include "analytics/static_game_variables_controller.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace lobby {

platform::PictureRef builtInAvatar(int index) {
    platform::SceneObject* holder =
        platform::Device::current().scenes().findIncludingInactive("StaticGameVariablesContainer");
    const auto* container = holder ? holder->get<StaticGameVariablesController>() : nullptr;
    if (!container || container->avatars.empty()) {
        platform::debugLog("No built-in avatars: the scene has no StaticGameVariablesContainer with avatars");
        return nullptr;
    }
    const auto& avatars = container->avatars;
    return index >= 0 && index < static_cast<int>(avatars.size()) ? avatars[index] : avatars[0];
}

int builtInAvatarCount() {
    platform::SceneObject* holder =
        platform::Device::current().scenes().findIncludingInactive("StaticGameVariablesContainer");
    const auto* container = holder ? holder->get<StaticGameVariablesController>() : nullptr;
    return container ? static_cast<int>(container->avatars.size()) : 0;
}

}  // namespace lobby
