// Placeholder until its owner fills it in.
#include "app/art/art.h"

namespace app {

void registerCommonArt(platform::Device&) {}

}  // namespace app
