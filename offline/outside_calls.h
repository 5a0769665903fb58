// Calls into scripts that may not exist in this build or scene, found by their class's name.
#pragma once

#include <string_view>

namespace platform {
class Device;
class SceneObject;
class Script;
}  // namespace platform

namespace offline {

// The first script of that class on the object, or null.
platform::Script* scriptOfClass(platform::SceneObject& object, std::string_view className);
// The first script of that class on any live object of the scene, or null.
platform::Script* findScriptOfClass(platform::Device& device, std::string_view className);
// Runs `op` on the script if its class has that operation; says nothing otherwise.
bool callIfPresent(platform::Script* script, std::string_view op);

}  // namespace offline
