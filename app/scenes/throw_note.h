// The short note over a die ("No move", "+1") in both games: outlined text on a dark pill as wide
// as the text, so that it reads over the names and pictures under it.
#pragma once

#include <string>

#include "platform/math.h"

namespace platform {
class Device;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

// A hidden note at `at`, drawn over what its parent holds.
platform::Text& makeThrowNote(platform::Device& d, const std::string& name, platform::SceneObject* parent,
                              platform::Vec3 at, float fontSize);
// Writes the note and fits its pill to the text.
void setThrowNote(platform::Text& note, const char* text, platform::Color color);
// Fades text and pill together (1 opaque, 0 gone).
void fadeThrowNote(platform::Text& note, float alpha);

}  // namespace app
