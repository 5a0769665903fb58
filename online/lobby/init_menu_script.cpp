// The online main menu.
#include "online/lobby/init_menu_script.h"

#include "ads/ad_mob_manager.h"
#include "analytics/static_game_variables_controller.h"
#include "online/lobby/decimal_text.h"
#include "online/lobby/facebook_manager.h"
#include "online/lobby/game_configration_controller.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/set_my_data.h"
#include "online/lobby/static_strings.h"
#include "platform/answer.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/chat.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/video_ads.h"
#include "platform/widgets.h"
#include "shop/balance_change.h"
#include "shop/pack_purchase.h"

namespace {

// Runs the online menu: start() fills the labels, hands its widgets to the shared GameManager and
// opens the reward and rating prompts, and onDestroy() takes those pointers back. Most button
// handlers switch panels through show(), which ignores a null object, so a scene may leave a panel
// out. The choice of a game travels through GameManager's type, payoutCoins and tableNumber, which
// must be set before PlayFabManager is asked for a room. Name changes and video rewards finish in
// callbacks that may outlive the menu, so these capture the device and reach the menu only through
// platform::boundTo.
void show(platform::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

// The flag is kept in the device's globals, not in a C++ static, so it belongs to the current
// device and starts false there. The reference lets callers assign to it directly, as
// ShowGameConfiguration() does.
bool& InitMenuScript::boolPrivate() {
    struct Statics {
        bool boolPrivate = false;
    };
    return platform::Device::current().global<Statics>().boolPrivate;
}

// The registered names are plain strings, so renaming a C++ member does not rename its entry here.
// The handlers registered take no arguments: GamePlayerBtnselect is reached through its 0 and 1
// wrappers, and the cast picks the overload of showSelectTableScene without a parameter.
void InitMenuScript::describe(platform::ClassBuilder<InitMenuScript>& b) {
    b.field("poup2k4", &InitMenuScript::poup2k4)
        .field("videoRewardNotice", &InitMenuScript::videoRewardNotice)
        .field("dailyRewardPanel", &InitMenuScript::dailyRewardPanel)
        .field("dailyRewardText", &InitMenuScript::dailyRewardText)
        .staticField("boolPrivate", &InitMenuScript::boolPrivate)
        .op("beforeShowGameConfirescreen", &InitMenuScript::beforeShowGameConfirescreen)
        .op("GamePlayerBtnselect0", &InitMenuScript::GamePlayerBtnselect0)
        .op("GamePlayerBtnselect1", &InitMenuScript::GamePlayerBtnselect1)
        .op("privateRoomOpen", &InitMenuScript::privateRoomOpen)
        .op("closePrivate", &InitMenuScript::closePrivate)
        .op("closePopup24", &InitMenuScript::closePopup24)
        .op("closeGameConfiguration", &InitMenuScript::closeGameConfiguration)
        .op("showChangeDialog", &InitMenuScript::showChangeDialog)
        .op("changeUserName", &InitMenuScript::changeUserName)
        .op("closeChangeDialog", &InitMenuScript::closeChangeDialog)
        .op("ShowRewardedAd", &InitMenuScript::ShowRewardedAd)
        .op("LinkToFacebook", &InitMenuScript::LinkToFacebook)
        .op("startQuickGame", &InitMenuScript::startQuickGame)
        .op("showSelectTableScene", static_cast<void (InitMenuScript::*)()>(&InitMenuScript::showSelectTableScene))
        .op("backToMenuFromTableSelect", &InitMenuScript::backToMenuFromTableSelect)
        .op("playOffline", &InitMenuScript::playOffline)
        .op("setTableNumber", &InitMenuScript::setTableNumber)
        .op("QuitApp", &InitMenuScript::QuitApp)
        .op("closeRateWindow", &InitMenuScript::closeRateWindow)
        .op("closeDialog", &InitMenuScript::closeDialog)
        .op("closeDailyReward", &InitMenuScript::closeDailyReward)
        .op("TakeScreenshot", &InitMenuScript::TakeScreenshot)
        .op("switchUser", &InitMenuScript::switchUser)
        .op("confirmSwitchUser", &InitMenuScript::confirmSwitchUser)
        .op("closeSignOutDialog", &InitMenuScript::closeSignOutDialog)
        .op("linkInsteadOfSignOut", &InitMenuScript::linkInsteadOfSignOut)
        .op("openSettings", &InitMenuScript::openSettings);
}

// Gives null both when the scene has no configuration screen and when the screen lacks the
// controller, so callers test the result before use.
GameConfigrationController* InitMenuScript::configuration() const {
    return GameConfigurationScreen ? GameConfigurationScreen->get<GameConfigrationController>() : nullptr;
}

void InitMenuScript::start() {
    platform::Device& d = device();
    auto& gm = GameManager::of(d);
    ads::showMenuBanner(d);
    if (auto* c = d.scenes().findIncludingInactive("StaticGameVariablesContainer"))
        if (auto* s = c->get<StaticGameVariablesController>()) s->EnteredMenuScene(0);
    // The stored sound setting works as a mute flag: a missing key reads as 0 and gives full
    // volume 1.0, while a stored 1 gives 0.0.
    d.audio().setVolume(d.prefs().getInt(StaticStrings::SoundsKey(), 0) != 0 ? 0.0f : 1.0f);

    if (FacebookLinkReward)
        FacebookLinkReward->text = "Link + " + std::to_string(StaticStrings::CoinsForLinkToFacebook());
    if (videoRewardText) videoRewardText->text = "+" + std::to_string(StaticStrings::rewardForVideoAd());
    if (rewardDialogText)
        rewardDialogText->text = "1 Video = " + std::to_string(StaticStrings::rewardForVideoAd()) + " Coins";

    if (!StaticStrings::isFourPlayerModeEnabled()) show(FourPlayerMenuButton, false);
    if (StaticStrings::hideCoinsTabInShop()) show(coinsTab, false);
    if (d.prefs().getString("LoggedType") == "Facebook") show(FacebookLinkButton, false);

    if (playerName) playerName->text = gm.nameMy;
    // The picture set in the scene stays when no avatar has been loaded.
    if (playerAvatar && gm.avatarMy) playerAvatar->picture = gm.avatarMy;
    // The balance as the service holds it now: a prize it settled after this device left its match
    // arrived nowhere.
    if (platform::Backend* backend = platform::onlineServices(d).backend; backend && backend->isSignedIn())
        backend->getUserData("", [&d](const platform::UserDataResult& r) {
            // The record is looked up again when the answer arrives, and the callback captures
            // only the device, so it does not depend on this menu still existing.
            MyPlayerData& mine = GameManager::of(d).myPlayerData;
            const auto coins = r.data.find(MyPlayerData::CoinsKey);
            // Only the coins entry is replaced, and only in a record that is already loaded. A
            // failed read or an answer without the key leaves the local balance as it was.
            if (r.status.ok() && mine.data && coins != r.data.end()) (*mine.data)[coins->first] = coins->second;
        });
    // The pending amount is cleared only inside this branch, so in a scene without the panel it
    // stays in GameManager for a later menu that can show it.
    if (gm.dailyRewardCoins > 0 && dailyRewardPanel) {
        dailyRewardShown = gm.dailyRewardCoins;
        if (dailyRewardText) dailyRewardText->text = "+" + shop::formatPrice(gm.dailyRewardCoins);
        show(dailyRewardPanel, true);
        gm.dailyRewardCoins = 0;  // celebrated once
    }

    // From here GameManager holds raw pointers to this scene's widgets. Each pointer stored here
    // is reset in onDestroy(), and a new one must be added there too, or it would dangle once the
    // scene is gone.
    gm.initMenuScript = this;
    gm.FacebookLinkButton = FacebookLinkButton;
    gm.dialog = dialog;
    gm.tablesCanvas = tablesCanvas;
    gm.facebookFriendsMenu = fbFriendsMenu;
    gm.matchPlayerObject = matchPlayer;
    gm.backButtonMatchPlayers = backButtonMatchPlayers;
    gm.MatchPlayersCanvas = MatchPlayersCanvas;
    gm.menuAvatarImage = playerAvatar;
    gm.menuNameText = playerName;
    gm.coinsTextMenu = coinsText;
    gm.coinsTextShop = coinsTextShop;

    // Once per eight matches, until the player has rated the game.
    const int played = d.prefs().getInt("GamesPlayed", 1);
    // The mask keeps the lowest three bits, which are all zero at multiples of eight: 8 and 16
    // open the prompt, 9 to 15 do not. A missing count reads as 1 and so does not prompt.
    if ((played & 7) == 0 && d.prefs().getInt("GameRated", 0) == 0) {
        show(rateWindow, true);
        // Moving the count on, say from 8 to 9, keeps the prompt from opening again when the
        // player returns to the menu without having played.
        d.prefs().setInt("GamesPlayed", played + 1);
    }
}

void InitMenuScript::onDestroy() {
    auto& gm = GameManager::of(device());
    // If another menu has already registered itself, the pointers belong to that one, and clearing
    // them here would cut GameManager off from live widgets.
    if (gm.initMenuScript != this) return;
    gm.initMenuScript = nullptr;
    gm.FacebookLinkButton = gm.dialog = gm.tablesCanvas = gm.facebookFriendsMenu = nullptr;
    gm.matchPlayerObject = gm.backButtonMatchPlayers = gm.MatchPlayersCanvas = nullptr;
    gm.menuAvatarImage = nullptr;
    gm.menuNameText = nullptr;
    gm.coinsTextMenu = gm.coinsTextShop = nullptr;
}

void InitMenuScript::beforeShowGameConfirescreen() {
    ads::showMenuInterstitial(device());
    show(beforeGameConfigurepopup, true);
}

// The choice n is 0 for two players and 1 for four. It is kept in poup2k4 and passed on to
// ShowGameConfiguration(), which turns it into the game type.
void InitMenuScript::GamePlayerBtnselect(int n) {
    poup2k4 = n;
    show(beforeGameConfigurepopup, false);
    ShowGameConfiguration(n);
}

// Maps n to the game type and panel layout: 0 is two players, 1 is four players, 2 is a private
// room. For example, n = 1 sets FourPlayer, titles the screen "Four Players" and hides the room
// widgets a private choice may have left visible. Any other n keeps the type and layout but still
// opens the screen.
void InitMenuScript::ShowGameConfiguration(int n) {
    auto& gm = GameManager::of(device());
    if (n == 2) {
        gm.type = MyGameType::Private;
        show(logo, false);
        show(backBtn1, true);
        show(startBtn, true);
        show(roompopup, true);
    } else if (n == 0 || n == 1) {
        gm.type = n == 0 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
        if (TitleText) TitleText->text = n == 0 ? "Two Players" : "Four Players";
        show(logo, true);
        show(backBtn1, true);
        show(startBtn, false);
        show(roompopup, false);
        show(EnterRoom, false);
        boolPrivate() = false;
        if (BtnNameChangeText) BtnNameChangeText->text = "Play";
    }
    show(GameConfigurationScreen, true);
    // The controller's enable step is called by hand, after the screen has been made active.
    // closeGameConfiguration() makes the matching OnDisable() call.
    if (auto* c = configuration()) c->OnEnable();
    show(beforeGameConfigurepopup, false);
}

// The controller is told of the private room before ShowGameConfiguration(2) runs its OnEnable(),
// so the order of these two calls matters.
void InitMenuScript::privateRoomOpen() {
    if (auto* c = configuration()) c->setCreatedProvateRoom();
    ShowGameConfiguration(2);
    ads::showMenuInterstitial(device());
}

// Restores the widgets only. The game type stays Private after a private choice, which is why
// startQuickGame() corrects it.
void InitMenuScript::closePrivate() {
    show(logo, true);
    show(backBtn1, true);
    show(startBtn, false);
    show(roompopup, false);
    show(EnterRoom, false);
}

void InitMenuScript::closePopup24() { show(beforeGameConfigurepopup, false); }

void InitMenuScript::closeGameConfiguration() {
    // The check for an active screen keeps OnDisable() from running when the screen is already
    // closed. It has to come before the screen is hidden.
    if (GameConfigurationScreen && GameConfigurationScreen->activeSelf())
        if (auto* c = configuration()) c->OnDisable();
    show(GameConfigurationScreen, false);
    closePrivate();
}

void InitMenuScript::showChangeDialog() {
    // The field starts with the current name, and a "too short" warning from an earlier attempt is
    // removed before the dialog appears.
    if (inputNewName) inputNewName->setText(GameManager::of(device()).nameMy);
    show(tooShortText, false);
    show(changeDialog, true);
}

void InitMenuScript::closeChangeDialog() { show(changeDialog, false); }

void InitMenuScript::changeUserName() {
    const std::string name = inputNewName ? inputNewName->text() : "";
    // Tested before anything is stored, so a text recognised as a code goes out as a coin request
    // and never becomes the player's name.
    if (StaticStrings::isAddCoinsHackString(name)) {
        platform::CoinRequest code;
        code.kind = platform::CoinTransaction::HiddenCode;
        code.code = name;
        PlayFabManager::addCoinsRequest(code);
        show(changeDialog, false);
        return;
    }
    // Only an empty text is refused. The dialog stays open with the warning so that the player can
    // try again.
    if (name.empty()) {
        show(tooShortText, true);
        return;
    }
    show(changeDialog, false);
    platform::Backend* backend = platform::onlineServices(device()).backend;
    if (!backend) return;
    platform::Device& d = device();
    // The name is stored whatever becomes of the menu; only its label needs the menu.
    auto showName = platform::boundTo(*this, [](InitMenuScript& menu, const std::string& shown) {
        if (menu.playerName) menu.playerName->text = shown;
    });
    // Two requests run in sequence: first the display name, then, only if that succeeded, the name
    // in the player's public record. A failure at either step is logged and leaves the local
    // copies and the label at the old name.
    backend->updateDisplayName(backend->playFabId(), [&d, backend, showName, name](const platform::ServiceStatus& s) {
        if (!s.ok()) {
            d.log().info("Title Display name updated error: " + std::to_string(static_cast<int>(s.code)));
            return;
        }
        backend->updateUserData({{MyPlayerData::PlayerName, name}}, platform::UserDataPermission::Public,
                                [&d, showName, name](const platform::ServiceStatus& s2) mutable {
                                    if (!s2.ok()) {
                                        d.log().info("Data updated error " + s2.message);
                                        return;
                                    }
                                    // Reached only after both requests succeeded. The stored guest
                                    // name, GameManager's name, the loaded record and the menu
                                    // label change together here, so they agree with the service.
                                    d.prefs().setString("GuestPlayerName", name);
                                    auto& gm = GameManager::of(d);
                                    gm.nameMy = name;
                                    if (auto& data = gm.myPlayerData.data) (*data)[MyPlayerData::PlayerName] = name;
                                    showName(name);
                                });
    });
}

void InitMenuScript::ShowRewardedAd() {
    platform::VideoAds* ads = platform::videoAds(device());
    // Without an ad service or a loaded ad the button does nothing, and a notice from an earlier
    // failure stays visible.
    if (!ads || !ads->isReady("rewardedVideo")) return;
    if (videoRewardNotice) videoRewardNotice->text.clear();
    platform::Device& d = device();
    // The reward is stored whatever becomes of the menu; only the notice of a failure needs the menu.
    auto noticeFailure = platform::boundTo(*this, [](InitMenuScript& menu) {
        if (menu.videoRewardNotice) menu.videoRewardNotice->text = "Your reward could not be saved. Please try again.";
    });
    ads->show("rewardedVideo", [&d, noticeFailure](platform::VideoAdResult result) {
        switch (result) {
            // Only an ad watched to the end asks for the reward; a skipped or failed one is just
            // logged.
            case platform::VideoAdResult::Finished:
                d.log().info("The ad was successfully shown.");
                // One coin transaction of the service, as the shops make theirs.
                shop::changeBalance(d, platform::CoinRequest{platform::CoinTransaction::VideoReward, 0, {}}, 0,
                                    [&d, noticeFailure](shop::BalanceResult r, const std::string& why) mutable {
                                        // Every result other than Changed counts as a failure: the
                                        // reason goes to the log and the player sees the notice if
                                        // the menu is still there.
                                        if (r == shop::BalanceResult::Changed) return;
                                        d.log().error("Video reward not stored: " + why);
                                        noticeFailure();
                                    });
                break;
            case platform::VideoAdResult::Skipped:
                d.log().info("The ad was skipped before reaching the end.");
                break;
            case platform::VideoAdResult::Failed:
                d.log().error("The ad failed to be shown.");
                break;
        }
    });
}

void InitMenuScript::LinkToFacebook() {
    // The social sign-in component links the account (it lives from the start scene on).
    if (FacebookManager* fb = GameManager::of(device()).facebookManager)
        fb->FBLinkAccount();
    else
        device().log().info("Link: no social sign-in component");
}

void InitMenuScript::startQuickGame() {
    auto& gm = GameManager::of(device());
    // A balance equal to the stake is enough: with a stake of 100, 100 coins go on and 99 open the
    // dialog. Nothing is deducted here.
    if (gm.myPlayerData.GetCoins() < gm.payoutCoins) {
        show(dialog, true);
        return;
    }
    if (gm.type == MyGameType::Private) gm.type = MyGameType::TwoPlayer;  // a quick game is never private
    if (PlayFabManager* m = gm.playfabManager) m->startRandomGame();
}

void InitMenuScript::showSelectTableScene(bool challenge) {
    // Remembered until a table is picked, when startQuickGameTableNumer() reads it. Each opening
    // overwrites it, so an earlier challenge does not carry over.
    challengeTables_ = challenge;
    if (auto* o = device().scenes().findIncludingInactive("TextTableNumber"))
        if (auto* t = o->get<platform::Text>()) t->text = std::to_string(GameManager::of(device()).tableNumber);
    show(menuCanvas, false);
    show(gameTitle, false);
    // Reads offlineMode, so playOffline() has to set that flag before it opens the panel.
    show(TheMillButton, !GameManager::of(device()).offlineMode);
    show(tablesCanvas, true);
}

void InitMenuScript::backToMenuFromTableSelect() {
    // Leaving the tables drops offline mode, so a game started from the menu afterwards is an
    // online one. The roomOwner flag set by playOffline() is not touched.
    GameManager::of(device()).offlineMode = false;
    show(tablesCanvas, false);
    show(menuCanvas, true);
    show(gameTitle, true);
}

void InitMenuScript::playOffline() {
    auto& gm = GameManager::of(device());
    gm.offlineMode = true;
    gm.roomOwner = true;
    showSelectTableScene(false);
}

void InitMenuScript::startQuickGameTableNumer(int table, int fee) {
    auto& gm = GameManager::of(device());
    // Stake and table are stored first because the balance checks here and in startQuickGame()
    // compare against payoutCoins. With a fee of 500 and 300 coins the dialog opens and no room is
    // made, but the chosen fee and table stay stored.
    gm.payoutCoins = fee;
    gm.tableNumber = table;
    if (!challengeTables_) {
        startQuickGame();
        return;
    }
    if (gm.myPlayerData.GetCoins() < gm.payoutCoins) {
        show(dialog, true);
        return;
    }
    // The type and the cleared JoinedByID are in place before the room is requested, so the
    // request already finds a private game that was not joined by ID.
    gm.type = MyGameType::Private;
    gm.JoinedByID = false;
    if (gm.playfabManager) gm.playfabManager->CreatePrivateRoom();
    // The waiting room opens straight after the request, without waiting here for its outcome, and
    // its back button is switched off.
    if (gm.matchPlayerObject)
        if (auto* opener = gm.matchPlayerObject->get<SetMyData>()) {
            opener->MatchPlayer();
            opener->setBackButton(false);
        }
}

void InitMenuScript::setTableNumber() {
    const auto* label = device().scenes().findIncludingInactive("TextTableNumber");
    const auto* text = label ? label->get<platform::Text>() : nullptr;
    const auto n = text ? lobby::parseInt32(text->text) : std::nullopt;
    // A label that is missing, unreadable or shows a number below 1, such as 0, leaves the
    // previous table number in force.
    if (!n || *n < 1) {
        device().log().warning("Table number not set: the label TextTableNumber shows no table number");
        return;
    }
    GameManager::of(device()).tableNumber = *n;
}

// Serves the rate prompt and does not close the app: it opens the store page for this package.
// GameRated is set whether or not a rating follows, and start() then no longer shows the prompt.
void InitMenuScript::QuitApp() {
    device().prefs().setInt("GameRated", 1);
    device().services().openUrl("https://play.google.com/store/apps/details?id=" +
                                device().services().packageIdentifier());
    show(rateWindow, false);
}

void InitMenuScript::closeRateWindow() { show(rateWindow, false); }
void InitMenuScript::closeDialog() { show(dialog, false); }

void InitMenuScript::closeDailyReward() { show(dailyRewardPanel, false); }

void InitMenuScript::TakeScreenshot() { device().services().captureScreenshot("TestScreenshot.png"); }

void InitMenuScript::openSettings() { device().scenes().loadScene("Gpgs_scn"); }

void InitMenuScript::switchUser() {
    // Only a guest is asked, and only when the scene has the dialog. Any other login type goes
    // straight to confirmSwitchUser().
    if (signOutDialog && device().prefs().getString("LoggedType") == "Guest") {
        if (signOutText)
            signOutText->text = "Your " + shop::formatPrice(GameManager::of(device()).myPlayerData.GetCoins()) +
                                " coins stay with this guest account, and a new sign-in cannot open it again. "
                                "Link the account to keep them.";
        show(signOutDialog, true);
        return;
    }
    confirmSwitchUser();
}

void InitMenuScript::closeSignOutDialog() { show(signOutDialog, false); }

// Closes the question and starts linking instead, so the guest's session and coins are left alone.
void InitMenuScript::linkInsteadOfSignOut() {
    show(signOutDialog, false);
    LinkToFacebook();
}

void InitMenuScript::confirmSwitchUser() {
    show(signOutDialog, false);
    // The account manager ends the session and returns to the start scene; the consent given stays.
    if (PlayFabManager* m = GameManager::of(device()).playfabManager) {
        m->switchUserKeepingConsent();
        return;
    }
    // Fallback when there is no account manager. The order matters: deleteAll() clears every
    // stored preference, so "Private" has to be written after it to be there when the start scene
    // loads.
    device().prefs().deleteAll();
    device().prefs().setInt("Private", 2);
    device().scenes().loadScene("LoginSplash");
}

LUDO_REGISTER_SCRIPT(InitMenuScript)
