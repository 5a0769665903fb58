// The ad pieces of the scenes: the app-wide ad manager, the menu's banner and the offline menu's
// own ad component.
#include "ads/ad_display.h"
#include "ads/ad_mob_manager.h"
#include "ads/ad_settings.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace app::extras {

// Shows the menu's banner when its scene starts (the online main menu's first step).
class MenuBanner : public platform::Script {
    LUDO_SCRIPT(MenuBanner)
public:
    static void describe(platform::ClassBuilder<MenuBanner>&) {}
    void start() override { ads::showMenuBanner(device()); }
};

void addAdManager(platform::Device& d) {
    platform::SceneObject& o = kit::object(d, "AdMobManager", nullptr, {0, 0, 0}, {0, 0});
    auto& m = o.add<AdMobManager>();
    const ads::AdSettings& s = ads::adSettings(d);
    m.bannerAdId = s.bannerAdId;
    m.interstitialAdId = s.interstitialAdId;
    m.rewardVideoAdId = s.rewardVideoAdId;
}

void addMenuBanner(platform::Device& d) { kit::object(d, "MenuBanner", nullptr, {0, 0, 0}, {0, 0}).add<MenuBanner>(); }

platform::SceneObject& addAdDisplay(platform::Device& d) {
    platform::SceneObject& o = kit::object(d, "AdDisplay", nullptr, {0, 0, 0}, {0, 0});
    o.add<AdDisplay>();
    return o;
}

LUDO_REGISTER_SCRIPT(MenuBanner)

}  // namespace app::extras
