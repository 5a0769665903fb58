// What the start-screen scripts share: finding the start scene's objects by name, and reaching a
// script again from a later callback without holding a pointer that may have gone.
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

// A script found again by its object's id; null once the object is gone or marked for destruction.
template <class T>
class ScriptHandle {
public:
    explicit ScriptHandle(T& script) : device_(&script.device()), id_(script.gameObject().id()) {}
    T* get() const {
        platform::SceneObject* o = device_->scenes().findById(id_);
        return o && !o->destroyed() ? o->get<T>() : nullptr;
    }
    platform::Device& device() const { return *device_; }

private:
    platform::Device* device_;
    platform::ObjectId id_;
};

}  // namespace lobby
