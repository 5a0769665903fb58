// The extras' scenes and the online menu's share of the extras' panels.
#include "ads/ad_settings.h"
#include "app/art/palette.h"
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "app/scenes/scenes.h"
#include "friends/facebook_friends_menu.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "services/ad_network/local_ad_network.h"
#include "services/share_sheet/local_share_sheet.h"

namespace app {

namespace extras {

// The round buttons that open the extras' windows, in one row of the menu.
void addMenuButtons(platform::Device& d, platform::SceneObject* parent, platform::Vec3 shopAt,
                    platform::Vec3 friendsAt) {
    // The window is built before its button because the button needs the window's PanelSwitch as
    // its target. The result of get is dereferenced unchecked, so the object addShopWindow returns
    // must carry one.
    platform::SceneObject& shop = addShopWindow(d);
    kit::iconButton(d, "ShopButton", parent, shopAt, 150, "orange", "icon_shop", *shop.get<panels::PanelSwitch>(),
                    "Open");
    kit::label(d, "ShopCaption", parent, {shopAt.x, shopAt.y + 110, 0}, {230, 50}, "Shop", 36, palette::kTextLight);
    platform::SceneObject& friends = addFriendsWindow(d);
    auto& menu = *friends.get<FacebookFriendsMenu>();
    menu.mainMenu = parent;
    kit::iconButton(d, "FriendsButton", parent, friendsAt, 150, "blue", "icon_friends", menu, "GetPlayfabFriends");
    kit::label(d, "FriendsCaption", parent, {friendsAt.x, friendsAt.y + 110, 0}, {230, 50}, "Friends", 36,
               palette::kTextLight);
    // The challenge goes out as the room manager's private-game invitation.
    menu.sendChallenge = [&d](const std::string& id, const std::string& stakeAndCode) {
        // The manager is looked up at each challenge instead of being captured when the menu is
        // built, and without one nothing is sent.
        if (PlayFabManager* m = GameManager::of(d).playfabManager) m->challengeFriend(id, stakeAndCode);
    };
}

void installExtrasStandIns(platform::Device& d, bool adFrequencyCap) {
    services::installLocalShareSheet(d);
    services::LocalAdNetwork& net = services::installLocalAdNetwork(d);
    // A callback rather than a number, so the network reads the current count whenever it asks. It
    // is set whether or not the cap is wanted.
    net.gamesPlayed = [&d] { return GameManager::of(d).myPlayerData.GetPlayedGamesCount(); };
    if (!adFrequencyCap) return;
    const ads::AdSettings& settings = ads::adSettings(d);
    net.setInterstitialCap({settings.interstitialFreeGames, static_cast<float>(settings.interstitialFreeSeconds),
                            static_cast<float>(settings.interstitialIntervalSeconds)});
}

void raiseWindows(platform::Device& d) {
    // Each window found is moved to the end in turn, so the order of the names is the stacking
    // order: "backPopup" ends above the others. The search includes inactive objects because
    // windows may be closed at this point, and a name that is not found is skipped.
    for (const char* name : {"ShopWindow", "FriendsWindow", "settingbg", "ThemeWindow", "backPopup"})
        if (platform::SceneObject* o = d.scenes().findIncludingInactive(name)) o->setAsLastSibling();
}

}  // namespace extras

// Only the settings screen is registered as a scene here; the shop and friends windows are built
// into the menu by addMenuButtons.
void registerExtrasScenes(platform::Device& device) { extras::registerSettingsScene(device); }

}  // namespace app
