// FacebookManager: drives the social sign-in and the start screen's login buttons and panels.
#pragma once

#include "platform/script.h"

class PlayFabManager;

// The start screen's objects are found by name when needed (the manager outlives its scene):
// the buttons "facebookLoginButton" and "guestLoginButton", the panels "loading", "loginCanvas" and
// "splashCanvas", and the e-mail dialogs (see PlayFabManager).
class FacebookManager : public platform::Script {
    LUDO_SCRIPT(FacebookManager)
public:
    static void describe(platform::ClassBuilder<FacebookManager>& b);

    bool LoggedIn = false;
    PlayFabManager* playFabManager = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void initSession();
    void GuestLogin();
    void FBLoginWithoutLink();
    void FBLogin();
    void FBLinkAccount();
    void IDLogin();
    void IDLoginButtonPressed();
    void showRegisterDialog();
    void CloseLoginDialog();
    void CloseRegisterDialog();
    void showForgetPasswordDialog();
    void CloseForgetPasswordDialog();

    // Shows or hides a start-screen object by name (nothing when the scene has none).
    void show(const char* name, bool on);
    bool shown(const char* name) const;

private:
    void initSocial();
    void queryProfile();
    void loginButtonsTouchable(bool on);
    bool duplicate_ = false;
};
