// Calls into scripts found by class name, quietly skipped when absent.
#include "offline/outside_calls.h"

#include "platform/device.h"
#include "platform/scene.h"
#include "platform/script.h"

namespace offline {

// The dynamic_cast passes over components that are not scripts. The name must match exactly, so a
// script of a derived class is found only under its own class name.
platform::Script* scriptOfClass(platform::SceneObject& object, std::string_view className) {
    for (const auto& c : object.components())
        if (auto* s = dynamic_cast<platform::Script*>(c.get()))
            if (s->classInfo().name == className) return s;
    return nullptr;
}

// Destroyed objects can still be in the scene's list, so they are skipped before their components
// are searched.
platform::Script* findScriptOfClass(platform::Device& device, std::string_view className) {
    for (platform::SceneObject* o : device.scenes().objects())
        if (!o->destroyed())
            if (platform::Script* s = scriptOfClass(*o, className)) return s;
    return nullptr;
}

// The operation is looked up first, so a null script or an unknown name gives false without
// reaching call().
bool callIfPresent(platform::Script* script, std::string_view op) {
    if (!script || !script->classInfo().op(op)) return false;
    return script->call(op);
}

}  // namespace offline
