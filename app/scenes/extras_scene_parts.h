// The panels and buttons around the games, each added to the current scene by one call from that
// scene's builder: settings, the exit dialog, themes, sharing, ads, shops and friends.
#pragma once

#include "platform/math.h"

namespace platform {
class Device;
class SceneObject;
}  // namespace platform

namespace app::extras {

// --- settings (settings_panel_scene_parts.cpp) ---

// A gear button at `gearAt` that opens the animated settings panel: the sound-effects, music and
// vibration switches, and buttons for the board themes (when `themeWindow` is given) and the settings
// scene. `mainPanel` is the screen's main panel that returns when the settings close (may be null).
void addMenuSettingsPanel(platform::Device& d, float gearX, float gearY, platform::SceneObject* mainPanel,
                          platform::SceneObject* themeWindow, platform::SceneObject* keybackHolder = nullptr);
// The exit-confirmation dialog that the back key opens (keyback). Returns the object carrying keyback.
platform::SceneObject& addExitDialog(platform::Device& d);
// The match's music (at the end of the match scene's builder): the surviving music player switches to
// the match clip, paused when the music is switched off.
void addMatchMusic(platform::Device& d);
// Registers "Gpgs_scn": the settings screen with the online settings window's four toggles, the music
// and sound buttons and the clear-settings button.
void registerSettingsScene(platform::Device& d);

// --- sharing (share_scene_parts.cpp) ---

// The share buttons under a panel, centred at canvas height y: a screenshot with the store link
// ("ShareScreenshotWithText") and the finished-game text ("ShareScore"); or, with `recommend`, one
// button that shares the recommendation text ("ShareText").
void addShareButtons(platform::Device& d, platform::SceneObject* parent, float y, bool recommend);

// Installs the device-wide stand-ins of the extras (share sheet, ad network) on a device.
// adFrequencyCap: the ad network applies the release's frequency cap to full-screen ads (the window;
// headless runs and tests show every ad unless a scenario sets a cap).
void installExtrasStandIns(platform::Device& d, bool adFrequencyCap);

// --- shops (shop_scene_parts.cpp) ---

// The shop window (hidden; "ShopMenu" carries the PanelSwitch that opens it). Returns "ShopMenu".
platform::SceneObject& addShopWindow(platform::Device& d);

// --- friends (friends_panel.cpp) ---

// The friends window (hidden); "FacebookFriendsMenu" carries its script, whose operation
// "GetPlayfabFriends" fetches the friends and opens it. Returns "FacebookFriendsMenu".
platform::SceneObject& addFriendsWindow(platform::Device& d);

// --- themes and ads (theme_window.cpp, ads_scene_parts.cpp) ---

// The board-theme window (hidden, "ThemeWindow", carrying ChangeTheme). keybackHolder: the object with
// the screen's exit dialog, which the back key leaves alone while the window is open.
platform::SceneObject& addThemeWindow(platform::Device& d, platform::SceneObject* keybackHolder);
// The theme appliers of the two boards; each call goes at the end of its board's builder.
void addOfflineThemeApplier(platform::Device& d);
void addOnlineThemeApplier(platform::Device& d);
// The app-wide ad manager (kept alive; a copy in a later scene removes itself).
void addAdManager(platform::Device& d);
// The match's banner removal (HidebannerLiveplay); at the end of the match scene's builder.
void addMatchBannerRemoval(platform::Device& d);
// The offline menu's ad component: an interstitial before a table game (on the player-count buttons).
void addOfflineMenuAds(platform::Device& d);

// --- the online menu ("MenuScene") ---
// The round shop and friends buttons (under `parent`, at those canvas positions) and their windows.
void addMenuButtons(platform::Device& d, platform::SceneObject* parent, platform::Vec3 shopAt,
                    platform::Vec3 friendsAt);
// Puts the extras' windows above everything else of the scene (call after the scene's last object).
void raiseWindows(platform::Device& d);

}  // namespace app::extras
