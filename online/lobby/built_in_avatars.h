// The built-in avatar pictures that a record's "AvatarIndex" selects.
#pragma once

#include "platform/picture.h"

namespace lobby {

// The built-in avatar of that index from the shared container "StaticGameVariablesContainer" of the
// current device; avatar 0 for an index outside its list. Null, with a log line, when the container
// or its list is missing (a scene fault).
platform::PictureRef builtInAvatar(int index);
// How many built-in avatars the container holds (0 without one).
int builtInAvatarCount();

}  // namespace lobby
