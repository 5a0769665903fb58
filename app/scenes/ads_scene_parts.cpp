// The ad pieces of the scenes: the app-wide ad manager and a scene's own ad component.
#include "ads/ad_display.h"
#include "ads/ad_mob_manager.h"
#include "ads/ad_settings.h"
#include "ads/hidebanner_liveplay.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace app::extras {

// Adds ad behaviour to a scene being built: each function creates a named object through the kit
// and attaches one component to it. The manager also receives its three ad ids from the device's
// settings, and the menu version connects buttons to its component.
void addAdManager(platform::Device& d) {
    platform::SceneObject& o = kit::object(d, "AdMobManager", nullptr, {0, 0, 0}, {0, 0});
    auto& m = o.add<AdMobManager>();
    const ads::AdSettings& s = ads::adSettings(d);
    m.bannerAdId = s.bannerAdId;
    m.interstitialAdId = s.interstitialAdId;
    m.rewardVideoAdId = s.rewardVideoAdId;
}

void addMatchBannerRemoval(platform::Device& d) {
    kit::object(d, "HidebannerLiveplay", nullptr, {0, 0, 0}, {0, 0}).add<HidebannerLiveplay>();
}

// Call this after the menu's buttons exist: they are looked up once by name, hidden ones included,
// and a missing object or one without a Button is skipped silently.
void addOfflineMenuAds(platform::Device& d) {
    auto& display = kit::object(d, "AdDisplay", nullptr, {0, 0, 0}, {0, 0}).add<AdDisplay>();
    for (const char* button : {"two_player", "three_player", "four_player"})
        if (platform::SceneObject* o = d.scenes().findIncludingInactive(button))
            if (auto* b = o->get<platform::Button>()) b->addListener(display, "ShowFullAds");
}

}  // namespace app::extras
