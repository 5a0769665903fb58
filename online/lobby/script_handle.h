// A reference to a script that outlives a frame: its object's id, found again when needed.
#pragma once

#include "platform/device.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace lobby {

template <class T>
class ScriptHandle {
public:
    explicit ScriptHandle(T& script) : device_(&script.device()), id_(script.gameObject().id()) {}
    // The script, or null once its object is gone.
    T* get() const {
        platform::SceneObject* o = device_->scenes().findById(id_);
        return o && !o->destroyed() ? o->get<T>() : nullptr;
    }

private:
    platform::Device* device_;
    platform::ObjectId id_;
};

}  // namespace lobby
