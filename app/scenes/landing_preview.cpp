// LandingPreview: follows the held button every frame.
#include "app/scenes/landing_preview.h"

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/widgets.h"

// Keeps the ghost in step with the held button. Each update asks landingOf for a position, then
// moves the ghost there and brings it to the front, or hides it when there is none.
// makeLandingPreview links the ghost but leaves landingOf for the caller to set; until then
// nothing shows.
void LandingPreview::update() {
    if (!ghost) return;
    const platform::Button* held = device().input().pressedButton();
    std::optional<platform::Vec3> at;
    if (held && landingOf) at = landingOf(*held);
    platform::SceneObject& g = ghost->gameObject();
    if (at) {
        g.setPosition(*at);
        g.setAsLastSibling();
    }
    if (g.activeSelf() != at.has_value()) g.setActive(at.has_value());
}

namespace app {

LandingPreview& makeLandingPreview(platform::Device& d, const std::string& name, float size) {
    platform::Image& ring = kit::picture(d, name, nullptr, {0, 0, 0}, {size, size}, art::kMoveRing, palette::kGold);
    ring.raycastTarget = false;
    ring.gameObject().setActive(false);
    // On an object of its own, so hiding the ring does not switch off the script that must show it
    // again.
    auto& preview = kit::object(d, name + "Script", nullptr, {0, 0, 0}, {0, 0}).add<LandingPreview>();
    preview.ghost = &ring;
    return preview;
}

}  // namespace app

LUDO_REGISTER_SCRIPT(LandingPreview)
