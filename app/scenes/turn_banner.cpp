// TurnBanner: pops in, holds, fades.
#include "app/scenes/turn_banner.h"

#include <algorithm>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/time.h"
#include "platform/widgets.h"

void TurnBanner::start() {
    if (plate) plate->gameObject().setActive(false);
}

// Only restarts the clock; the next update activates the plate. A call while the banner is up
// replaces the words and plays the pop again.
void TurnBanner::show(const std::string& words) {
    if (text) text->text = words;
    age_ = 0;
}

void TurnBanner::update() {
    if (!plate) return;
    const bool on = age_ < kSeconds;
    if (plate->gameObject().activeSelf() != on) plate->gameObject().setActive(on);
    if (!on) return;
    age_ += device().time().deltaTime();
    // Grows from half to full size in 0.18 s: at 0.09 s the scale is 0.75.
    const float pop = age_ < 0.18f ? 0.5f + 0.5f * age_ / 0.18f : 1.0f;
    // Opaque until 1.2 s, then fading over the last 0.4 s: at 1.4 s alpha is 0.5. The clamp also
    // covers a frame that carries the age past kSeconds.
    const float alpha = std::clamp((kSeconds - age_) / 0.4f, 0.0f, 1.0f);
    plate->gameObject().setLocalScale({pop, pop, 1});
    plate->color.a = 0.94f * alpha;
    if (text) text->color.a = alpha;
}

namespace app {

TurnBanner& makeTurnBanner(platform::Device& d, const std::string& name, platform::Vec3 at) {
    platform::Image& plate = kit::picture(d, name, nullptr, at, {620, 150}, art::kTitleBar);
    plate.raycastTarget = false;  // the board below stays touchable
    platform::Text& t = kit::label(d, name + "Text", &plate.gameObject(), at, {560, 100}, "", 64, palette::kTextLight);
    t.outlineColor = platform::Color::rgb(0x000000, 0.35f);
    t.oneLine = true;
    // The script sits on an object of its own, so hiding the plate leaves the script's object
    // active.
    auto& banner = kit::object(d, name + "Script", nullptr, at, {0, 0}).add<TurnBanner>();
    banner.plate = &plate;
    banner.text = &t;
    return banner;
}

}  // namespace app

LUDO_REGISTER_SCRIPT(TurnBanner)
