// InitMenuScript: the online main menu — name, avatar and coins, the game choices, the name change,
// the rewarded video, the link and switch-user buttons and the rate prompt.
#pragma once

#include <string>

#include "platform/script.h"

namespace platform {
class Image;
class Text;
class TextField;
}  // namespace platform
class GameConfigrationController;

class InitMenuScript : public platform::Script {
    LUDO_SCRIPT(InitMenuScript)
public:
    static void describe(platform::ClassBuilder<InitMenuScript>& b);
    void start() override;
    void onDestroy() override;

    platform::SceneObject* logo = nullptr;
    platform::SceneObject* roompopup = nullptr;
    platform::SceneObject* startBtn = nullptr;
    platform::SceneObject* backBtn1 = nullptr;
    platform::SceneObject* rateWindow = nullptr;
    platform::Text* FacebookLinkReward = nullptr;
    platform::Text* rewardDialogText = nullptr;
    platform::SceneObject* FacebookLinkButton = nullptr;
    platform::Text* playerName = nullptr;
    platform::Text* videoRewardText = nullptr;
    platform::Text* videoRewardNotice = nullptr;  // tells the player when a reward could not be stored
    // The day's reward the backend paid at this day's first sign-in, celebrated once on opening.
    platform::SceneObject* dailyRewardPanel = nullptr;
    platform::Text* dailyRewardText = nullptr;
    int dailyRewardShown = 0;
    platform::Image* playerAvatar = nullptr;
    platform::SceneObject* fbFriendsMenu = nullptr;  // the friends panel, when the scene has one
    platform::SceneObject* matchPlayer = nullptr;    // the waiting-room panel's opener (SetMyData)
    platform::SceneObject* backButtonMatchPlayers = nullptr;
    platform::SceneObject* MatchPlayersCanvas = nullptr;
    platform::SceneObject* menuCanvas = nullptr;
    platform::SceneObject* tablesCanvas = nullptr;  // the tables panel, when the scene has one
    platform::SceneObject* gameTitle = nullptr;
    platform::SceneObject* changeDialog = nullptr;
    platform::TextField* inputNewName = nullptr;
    platform::SceneObject* tooShortText = nullptr;
    platform::Text* coinsText = nullptr;
    platform::Text* coinsTextShop = nullptr;  // the shop's balance, when the scene has a shop
    platform::SceneObject* coinsTab = nullptr;
    platform::SceneObject* TheMillButton = nullptr;
    platform::SceneObject* dialog = nullptr;  // too few coins
    platform::SceneObject* GameConfigurationScreen = nullptr;
    platform::SceneObject* beforeGameConfigurepopup = nullptr;
    platform::SceneObject* FourPlayerMenuButton = nullptr;
    platform::SceneObject* EnterRoom = nullptr;
    platform::Text* BtnNameChangeText = nullptr;
    platform::Text* TitleText = nullptr;
    // Asks a guest before signing out: a guest account cannot be opened again from another sign-in.
    platform::SceneObject* signOutDialog = nullptr;
    platform::Text* signOutText = nullptr;
    int poup2k4 = 0;
    static bool& boolPrivate();

    void beforeShowGameConfirescreen();
    void GamePlayerBtnselect(int n);
    void GamePlayerBtnselect0() { GamePlayerBtnselect(0); }
    void GamePlayerBtnselect1() { GamePlayerBtnselect(1); }
    void ShowGameConfiguration(int n);
    void privateRoomOpen();
    void closePrivate();
    void closePopup24();
    void closeGameConfiguration();
    void showChangeDialog();
    void changeUserName();
    void closeChangeDialog();
    void ShowRewardedAd();
    void LinkToFacebook();
    // Starts a quick game at the current stake (the too-few-coins dialog when the balance is short).
    void startQuickGame();
    // The tables panel: shown over the menu; `challenge` makes a table's choice open a private room
    // at its stake, to which friends are then invited, instead of a quick game.
    void showSelectTableScene(bool challenge);
    void showSelectTableScene() { showSelectTableScene(false); }
    void backToMenuFromTableSelect();
    // Against the computer: offline mode (no chat, no turn timers) at a table of the player's choice.
    void playOffline();
    // Plays at table `table` (from 1) for a stake of `fee`.
    void startQuickGameTableNumer(int table, int fee);
    // tableNumber = the number the label "TextTableNumber" shows.
    void setTableNumber();
    void QuitApp();
    void closeRateWindow();
    void closeDialog();
    void closeDailyReward();
    void TakeScreenshot();
    // Signs out; a guest is asked first (the coins stay with the guest account) and offered the link.
    void switchUser();
    void confirmSwitchUser();
    void closeSignOutDialog();
    void linkInsteadOfSignOut();
    void openSettings();

private:
    GameConfigrationController* configuration() const;
    bool challengeTables_ = false;
};
