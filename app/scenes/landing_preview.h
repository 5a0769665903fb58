// LandingPreview: while a finger rests on a ringed pawn, a ghost of the pawn on the square the
// throw would take it to, in both games. Each game says where a pressed pawn would land.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/script.h"

namespace platform {
class Button;
class Device;
class Image;
}  // namespace platform

class LandingPreview : public platform::Script {
    LUDO_SCRIPT(LandingPreview)
public:
    static void describe(platform::ClassBuilder<LandingPreview>&) {}

    platform::Image* ghost = nullptr;  // a ring with a faded pawn in it
    // The canvas position the pawn of a held button would land on; none when the button is not a
    // ringed pawn's.
    std::function<std::optional<platform::Vec3>(const platform::Button&)> landingOf;

    void update() override;
};

namespace app {
// A hidden ghost drawn over the pawns, its script named `name` + "Script".
LandingPreview& makeLandingPreview(platform::Device& d, const std::string& name, float size);
}  // namespace app
