// What the start-screen scripts share: finding the start scene's objects by name.
#pragma once

#include <string_view>

#include "platform/device.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace lobby {

// The object of that name in the current scene, shown or hidden; null when there is none.
inline platform::SceneObject* startObject(platform::Device& d, std::string_view name) {
    return d.scenes().findIncludingInactive(name);
}

template <class W>
W* startWidget(platform::Device& d, std::string_view name) {
    platform::SceneObject* o = startObject(d, name);
    return o ? o->get<W>() : nullptr;
}

inline void setShown(platform::Device& d, std::string_view name, bool on) {
    if (platform::SceneObject* o = startObject(d, name)) o->setActive(on);
}

}  // namespace lobby
