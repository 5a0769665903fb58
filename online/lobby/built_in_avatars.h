// The built-in avatar pictures that a record's "AvatarIndex" selects.
#pragma once

#include "platform/picture.h"

namespace lobby {

// The built-in avatar of that index on the current device; avatar 0 for an index outside the list;
// null when the device has no avatars at all.
platform::PictureRef builtInAvatar(int index);

}  // namespace lobby
