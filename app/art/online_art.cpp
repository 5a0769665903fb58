// Placeholder until its owner fills it in.
#include "app/art/art.h"

namespace app {

void registerOnlineArt(platform::Device&) {}

}  // namespace app
