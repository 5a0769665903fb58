// Placeholder until its owner fills it in.
#include "app/art/art.h"

namespace app {

void registerBoardArt(platform::Device&) {}

}  // namespace app
