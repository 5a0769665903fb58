// FacebookManager: the social sign-in, the start screen's buttons and dialogs, and the session
// sign-in that "LoggedType" asks for on a later start.
#include "online/lobby/facebook_manager.h"

#include <nlohmann/json.hpp>

#include "analytics/static_game_variables_controller.h"
#include "online/lobby/built_in_avatars.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/start_screen.h"
#include "platform/answer.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/picture_download.h"
#include "platform/prefs.h"
#include "platform/social_account.h"
#include "platform/widgets.h"

namespace {

// Runs the start screen's sign-in from the first wake to the hand-over to PlayFabManager. awake
// registers one manager in GameManager and leads to initSession, which picks the sign-in by the
// stored "LoggedType"; the button handlers either call PlayFabManager directly or go through
// FBLogin, which stores that type and enters initSession as well. For the social account,
// queryProfile fetches name and picture, and the picture's answer carries the sign-in on.
// GameManager's LinkFbAccount decides at that point between linking and logging in, so it has to
// be set before FBLogin.
StaticGameVariablesController* container(platform::Device& d) {
    platform::SceneObject* o = d.scenes().find("StaticGameVariablesContainer");
    return o ? o->get<StaticGameVariablesController>() : nullptr;
}

// A scene without that field is left alone, so the dialogs can be closed wherever the manager has
// ended up.
void clearField(platform::Device& d, const char* name) {
    if (auto* f = lobby::startWidget<platform::TextField>(d, name)) f->setText("");
}

}  // namespace

void FacebookManager::describe(platform::ClassBuilder<FacebookManager>& b) {
    b.field("LoggedIn", &FacebookManager::LoggedIn)
        .op("initSession", &FacebookManager::initSession)
        .op("GuestLogin", &FacebookManager::GuestLogin)
        .op("FBLoginWithoutLink", &FacebookManager::FBLoginWithoutLink)
        .op("FBLogin", &FacebookManager::FBLogin)
        .op("FBLinkAccount", &FacebookManager::FBLinkAccount)
        .op("IDLogin", &FacebookManager::IDLogin)
        .op("IDLoginButtonPressed", &FacebookManager::IDLoginButtonPressed)
        .op("showRegisterDialog", &FacebookManager::showRegisterDialog)
        .op("CloseLoginDialog", &FacebookManager::CloseLoginDialog)
        .op("CloseRegisterDialog", &FacebookManager::CloseRegisterDialog)
        .op("showForgetPasswordDialog", &FacebookManager::showForgetPasswordDialog)
        .op("CloseForgetPasswordDialog", &FacebookManager::CloseForgetPasswordDialog);
}

void FacebookManager::show(const char* name, bool on) { lobby::setShown(device(), name, on); }

// An object the scene does not have counts as hidden.
bool FacebookManager::shown(const char* name) const {
    platform::SceneObject* o = lobby::startObject(device(), name);
    return o && o->activeSelf();
}

void FacebookManager::awake() {
    GameManager& gm = GameManager::Instance();
    // The manager outlives its scene, so returning to the start screen can wake a second one. The
    // first stays registered and the newcomer removes itself.
    if (gm.facebookManager && gm.facebookManager != this) {
        // start() checks this, so a copy on its way out does not detach itself and ask to be kept
        // alive.
        duplicate_ = true;
        device().scenes().destroy(gameObject());
        return;
    }
    gm.facebookManager = this;
    // This may still be empty if the other manager has not registered yet; initSession and
    // GuestLogin look again.
    playFabManager = gm.playfabManager;
    // The session was already begun once on this device, so a later manager registers but does not
    // sign in again.
    if (gm.logged) return;
    platform::SocialAccount* social = platform::socialAccount(device());
    if (social && !social->isInitialized()) {
        show("loading", true);
        // The session waits for the social service's answer here, because the Facebook branch of
        // initSession queries it straight away.
        social->init(platform::boundTo(*this, [](FacebookManager& m) {
            if (auto* s = platform::socialAccount(m.device())) s->activateApp();
            m.initSession();
        }));
    } else {
        if (social) social->activateApp();
        initSession();
    }
    // Means that the session start was set going, not that a sign-in succeeded: the init answer
    // may still be pending.
    gm.logged = true;
}

void FacebookManager::start() {
    if (duplicate_) return;
    // Moved out of the start scene's holder here, not while the holder's children are woken.
    gameObject().setParent(nullptr);
    device().scenes().keepAlive(gameObject());
    device().services().setKeepAwake(true);
    // With neither login button on screen there is nothing to press, so the loading panel covers
    // the wait.
    if (!shown("facebookLoginButton") && !shown("guestLoginButton")) show("loading", true);
}

void FacebookManager::onDestroy() {
    GameManager& gm = GameManager::of(device());
    // A duplicate being destroyed must not wipe the registration of the manager that stays.
    if (gm.facebookManager == this) gm.facebookManager = nullptr;
}

void FacebookManager::initSession() {
    // An absent or unknown value falls through to the last branch and leaves the choice to the
    // player.
    const std::string logged = device().prefs().getString("LoggedType");
    if (!playFabManager) playFabManager = GameManager::Instance().playfabManager;
    if (logged == "Facebook") {
        queryProfile();
        // Set before any profile answer has come; from here on FBLogin starts a quick game instead
        // of another log-in.
        LoggedIn = true;
    } else if (logged == "Guest") {
        if (playFabManager) playFabManager->Login();
    } else if (logged == "EmailAccount") {
        if (playFabManager) playFabManager->LoginWithEmailAccount();
    } else {
        show("loading", false);  // nothing to sign in: the login panel waits
    }
    if (!shown("facebookLoginButton") && !shown("guestLoginButton")) show("loading", true);
}

void FacebookManager::initSocial() {
    platform::SocialAccount* social = platform::socialAccount(device());
    // The empty callback keeps this from starting a session, unlike the init in awake.
    if (social && !social->isInitialized()) social->init({});
}

void FacebookManager::loginButtonsTouchable(bool on) {
    // Both buttons are switched together, so a guest sign-in cannot be started while the social
    // log-in is open.
    for (const char* name : {"facebookLoginButton", "guestLoginButton"})
        if (auto* b = lobby::startWidget<platform::Button>(device(), name)) b->interactable = on;
}

void FacebookManager::GuestLogin() {
    show("loading", true);
    if (LoggedIn) return;
    if (!playFabManager) playFabManager = GameManager::Instance().playfabManager;
    // Guest sign-in skips initSession and does not set LoggedIn here.
    if (playFabManager) playFabManager->Login();
    if (auto* c = container(device())) c->LoginasGeust();
}

void FacebookManager::FBLoginWithoutLink() {
    initSocial();
    show("loading", true);
    // Clears what an earlier FBLinkAccount may have left, or this log-in would end in linking.
    GameManager::Instance().LinkFbAccount = false;
    FBLogin();
    if (auto* c = container(device())) c->Facebookevent(1);
}

void FacebookManager::FBLinkAccount() {
    initSocial();
    // Makes the later picture answer call LinkFacebookAccount, and keeps FBLogin from swapping the
    // start screen's canvases.
    GameManager::Instance().LinkFbAccount = true;
    FBLogin();
}

void FacebookManager::IDLogin() {
    initSocial();
    GameManager::Instance().LinkFbAccount = false;
    FBLogin();
}

void FacebookManager::FBLogin() {
    if (LoggedIn) {
        // Signed in already: the button starts a quick game instead (the room part of the manager).
        if (playFabManager) playFabManager->call("startRandomGame");
        return;
    }
    platform::SocialAccount* social = platform::socialAccount(device());
    if (!social) {
        platform::debugLog("Social sign-in is not available on this device");
        show("loading", false);
        return;
    }
    // Touch comes back only in the failure branch below; a successful log-in moves on without it.
    loginButtonsTouchable(false);
    social->logInWithReadPermissions(
        {"public_profile", "email", "user_friends"},
        platform::boundTo(*this, [](FacebookManager& m, const platform::SocialLoginResult& r) {
            // A log-in that ends without an error text logs nothing, but still gives the buttons
            // back and hides the loading panel.
            if (!r.loggedIn) {
                if (!r.error.empty()) platform::debugLog("Social log-in failed: " + r.error);
                m.loginButtonsTouchable(true);
                m.show("loading", false);
                return;
            }
            GameManager& gm = GameManager::Instance();
            gm.facebookIDMy = r.userId;
            // Must be stored before initSession below, which reads it back to take the Facebook
            // branch.
            m.device().prefs().setString("LoggedType", "Facebook");
            if (!gm.LinkFbAccount) {
                m.show("loginCanvas", false);
                m.show("splashCanvas", true);
            }
            m.initSocial();
            m.initSession();
        }));
}

// Sends two independent queries. The name is only stored when it arrives; the picture query is the
// one that leads on to PlayFabManager, so the sign-in does not wait for the name.
void FacebookManager::queryProfile() {
    platform::SocialAccount* social = platform::socialAccount(device());
    if (!social) return;
    GameManager::Instance().facebookIDMy = social->userId();
    social->graphQuery("me?fields=name", [](const platform::SocialGraphResult& r) {
        if (!r.error.empty()) {
            platform::debugLog("Name query failed: " + r.error);
            return;
        }
        // Parsing without exceptions turns broken JSON into a value that is not an object, so the
        // check below rejects it and the old name stays.
        const auto doc = nlohmann::json::parse(r.json, nullptr, false);
        if (doc.is_object() && doc.contains("name") && doc["name"].is_string())
            GameManager::Instance().nameMy = doc["name"].get<std::string>();
    });
    social->graphQuery("/me?fields=picture.width(200).height(200)",
                       platform::boundTo(*this, [](FacebookManager& m, const platform::SocialGraphResult& r) {
                           if (!r.error.empty()) {
                               platform::debugLog("Picture query failed: " + r.error);
                               return;
                           }
                           const auto doc = nlohmann::json::parse(r.json, nullptr, false);
                           const nlohmann::json* url = nullptr;
                           // Each level is checked before it is entered, because operator[] on a
                           // const JSON object requires the key to exist.
                           if (doc.is_object() && doc.contains("picture") && doc["picture"].is_object() &&
                               doc["picture"].contains("data") && doc["picture"]["data"].is_object() &&
                               doc["picture"]["data"].contains("url") && doc["picture"]["data"]["url"].is_string())
                               url = &doc["picture"]["data"]["url"];
                           if (!url) {
                               platform::debugLog("Picture query answered without a picture address");
                               return;
                           }
                           GameManager::Instance().avatarMyUrl = url->get<std::string>();
                           // Signing in goes on whether or not the picture arrives; a seat without it keeps the
                           // built-in avatar.
                           auto next = [] {
                               // Looked up when the step runs, since the download may take long
                               // enough for the manager to have changed or gone.
                               PlayFabManager* pf = GameManager::Instance().playfabManager;
                               if (!pf) return;
                               if (GameManager::Instance().LinkFbAccount)
                                   pf->LinkFacebookAccount();
                               else
                                   pf->LoginWithFacebook();
                           };
                           platform::PictureDownload* download = platform::pictureDownload(m.device());
                           if (!download) {
                               platform::debugLog("Picture download failed: no picture download on this device");
                               // No download will call back on this device, so the sign-in is
                               // carried on directly.
                               next();
                               return;
                           }
                           download->download(GameManager::Instance().avatarMyUrl,
                                              platform::boundTo(m, [next](const platform::PictureDownloadResult& p) {
                                                  if (p.ok()) {
                                                      GameManager& gm = GameManager::Instance();
                                                      // Kept apart from avatarMy so that the profile
                                                      // editor can still offer the social picture after a
                                                      // built-in one is chosen.
                                                      gm.facebookAvatar = p.picture;
                                                      gm.avatarMy = p.picture;
                                                  } else {
                                                      platform::debugLog("Picture download failed: " + p.error);
                                                  }
                                                  // Runs after both outcomes, and after the pictures
                                                  // are stored, so the sign-in already finds them in
                                                  // place.
                                                  next();
                                              }));
                       }));
}

void FacebookManager::IDLoginButtonPressed() {
    // The e-mail dialog replaces the login panel; CloseLoginDialog swaps them back.
    show("loginCanvas", false);
    show("loginEmailDialog", true);
}

void FacebookManager::showRegisterDialog() { show("registerDialog", true); }

void FacebookManager::CloseLoginDialog() {
    show("loginEmailDialog", false);
    show("loginCanvas", true);
}

void FacebookManager::CloseRegisterDialog() {
    // The fields are emptied so that the password and the other entries are not there when the
    // dialog is shown again.
    for (const char* f : {"registerEmail", "registerPassword", "registerNickname"}) clearField(device(), f);
    show("registerErrorText", false);
    show("registerDialog", false);
}

void FacebookManager::showForgetPasswordDialog() { show("forgetPasswordDialog", true); }

void FacebookManager::CloseForgetPasswordDialog() {
    // The address and the info text are cleared away together, so the next opening starts without
    // the last request's message.
    clearField(device(), "forgetPasswordEmail");
    show("forgetPasswordInfoText", false);
    show("forgetPasswordDialog", false);
}

LUDO_REGISTER_SCRIPT(FacebookManager)
