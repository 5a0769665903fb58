// The extras' scenes and the online menu's share of the extras' panels.
#include "app/scenes/extras_scene_parts.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/panel_kit.h"
#include "app/scenes/scenes.h"
#include "friends/facebook_friends_menu.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "services/ad_network/local_ad_network.h"
#include "services/share_sheet/local_share_sheet.h"

namespace app {

namespace extras {

// The round buttons that open the extras' windows, in one row of the menu.
void addMenuButtons(platform::Device& d) {
    platform::SceneObject& shop = addShopWindow(d);
    kit::iconButton(d, "ShopButton", nullptr, {300, 1740, 0}, 150, "orange", "icon_shop",
                    *shop.get<panels::PanelSwitch>(), "Open");
    platform::SceneObject& friends = addFriendsWindow(d);
    kit::iconButton(d, "FriendsButton", nullptr, {540, 1740, 0}, 150, "blue", "icon_friends",
                    *friends.get<FacebookFriendsMenu>(), "GetPlayfabFriends");
}

void installExtrasStandIns(platform::Device& d) {
    services::installLocalShareSheet(d);
    services::installLocalAdNetwork(d);
}

void addMenuSceneExtras(platform::Device& d) {
    addAdManager(d);
    addMenuBanner(d);
    platform::SceneObject& exit = addExitDialog(d);
    platform::SceneObject& themes = addThemeWindow(d, &exit);
    addShareButtons(d, nullptr, 1500, true);
    addMenuButtons(d);
    addMenuSettingsPanel(d, 990, 80, nullptr, &themes, &exit);
    raiseWindows(d);
}

void raiseWindows(platform::Device& d) {
    for (const char* name : {"ShopWindow", "FriendsWindow", "settingbg", "ThemeWindow", "backPopup"})
        if (platform::SceneObject* o = d.scenes().findIncludingInactive(name)) o->setAsLastSibling();
}

}  // namespace extras

void registerExtrasScenes(platform::Device& device) { extras::registerSettingsScene(device); }

}  // namespace app
