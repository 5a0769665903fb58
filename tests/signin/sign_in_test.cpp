// Sign-in through the start screen's real buttons and fields: the consent gate, guest, e-mail and
// social accounts, the next start, linking, switching user and the start scene's keys.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "online/lobby/email_credentials.h"
#include "online/lobby/facebook_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "platform/backend.h"
#include "platform/device_services.h"
#include "platform/secrets.h"
#include "platform/services.h"
#include "services/social/local_social_account.h"
#include "tests/signin/start_fixture.h"

namespace {

using signin_test::Start;

// The signed-in account's own record, as the backend holds it.
platform::UserData backendRecord(Start& s) {
    platform::UserData out;
    bool done = false;
    // The callback writes to these two locals by reference, so the function has to stay here and
    // step the device until the reply arrives.
    platform::onlineServices(s.device()).backend->getUserData("", [&](const platform::UserDataResult& r) {
        done = true;
        out = r.data;
    });
    // The reply comes while the device runs, so this steps it by a thirtieth of a second, 30 times
    // at most, or about one second. It stops at the first reply. Without one the returned record
    // is empty, and a caller's at() then throws and fails the test.
    for (int i = 0; i < 30 && !done; ++i) s.run(1.0 / 30);
    return out;
}

// Opens the register dialog from the start screen and fills it in (the register button not pressed).
void fillRegisterDialog(Start& s, const std::string& email, const std::string& password, const std::string& nick) {
    // Both presses are conditional because tests call this from different states: on a first start
    // with the gate up, after a user switch when consent is already stored, or with the login
    // dialog still open.
    if (s.shown("PressToPlay")) s.press("PressToPlay");
    if (!s.shown("loginEmailDialog")) s.press("IDLoginButtonPressed");
    s.press("showRegisterDialog");
    s.type("registerEmail", email);
    s.type("registerPassword", password);
    s.type("registerNickname", nick);
}

TEST(ConsentGate, HoldsTheSceneBackUntilAcceptedAndNotOnTheNextStart) {
    Start s;
    EXPECT_TRUE(s.shown("privacypolicy"));
    EXPECT_FALSE(s.shown("maincon"));
    EXPECT_FALSE(s.shown("loginCanvas"));
    EXPECT_EQ(s.gm().facebookManager, nullptr) << "nothing of the sign-in may run before consent";
    // The value is planted while the gate is up, and the half second that follows gives a sign-in
    // that ignores the gate time to show itself at the backend.
    s.prefs().setString("LoggedType", "Guest");  // even with a remembered sign-in
    s.run(0.5);
    EXPECT_FALSE(platform::onlineServices(s.device()).backend->isSignedIn());
    // The planted value goes before the gate opens, so that what follows is a first start with no
    // remembered sign-in.
    s.prefs().deleteKey("LoggedType");
    s.press("PressToPlay");
    EXPECT_EQ(s.prefs().getInt("Private"), 2);
    EXPECT_FALSE(s.shown("privacypolicy"));
    EXPECT_TRUE(s.shown("loginCanvas"));
    EXPECT_NE(s.gm().facebookManager, nullptr);

    // The restart keeps the data folder, so the consent stored by the first run is all that can
    // keep the gate away here.
    s.restart();
    EXPECT_FALSE(s.shown("privacypolicy"));
    EXPECT_TRUE(s.shown("loginCanvas"));
}

TEST(ConsentGate, BackKeyQuitsWithoutStoringAndDeleteBringsTheGateBack) {
    Start s;
    // Escape is sent while the gate is still up, so quitting must leave no consent behind.
    s.device().input().keyEvent(platform::Key::Escape, true);
    s.run(0.1);
    EXPECT_TRUE(s.device().services().quitRequested());
    EXPECT_FALSE(s.prefs().hasKey("Private"));

    // A second device with its own data folder accepts first, so that Delete has a stored consent
    // to remove. The restart is needed because the gate is decided when the start scene comes up.
    Start t;
    t.press("PressToPlay");
    t.device().input().keyEvent(platform::Key::Delete, true);
    t.run(0.1);
    EXPECT_TRUE(t.traced("log: Deleted"));
    EXPECT_FALSE(t.prefs().hasKey("Private"));
    t.restart();
    EXPECT_TRUE(t.shown("privacypolicy"));
}

TEST(OutsideLinks, AddressesComeFromTheReleaseSettingsAndBadFormsKeepTheDefault) {
    Start s;
    {
        // The file is written after the first start, so its values count only after the restart
        // below. One line holds a usable address and the other a malformed package name, while
        // promotedGame1 is left out altogether. Both game links must therefore open their default
        // addresses.
        std::ofstream cfg(s.dataFolder() + "/release_settings.cfg");
        cfg << "privacyPolicyUrl = https://maker.example/policy\npromotedGame2 = not a package\n";
    }
    s.restart();
    s.press("OpenLink");
    EXPECT_TRUE(s.traced("open: https://maker.example/policy"));
    s.press("PressToPlay");
    s.press("OpenGame1");
    s.press("OpenGame2");
    EXPECT_TRUE(s.traced("open: https://play.google.com/store/apps/details?id=com.ludoria.carrom"));
    EXPECT_TRUE(s.traced("open: https://play.google.com/store/apps/details?id=com.ludoria.snakes"));
    bool warned = false;
    // This looks for the setting's name inside each line, since traced() matches whole lines only
    // and the wording of the warning is not fixed here.
    for (const std::string& line : s.trace()) warned |= line.find("promotedGame2") != std::string::npos;
    EXPECT_TRUE(warned) << "the refused value is named in the log";
}

TEST(GuestSignIn, NamesHaveSixDigitsWithoutNine) {
    platform::Device d(platform::DeviceConfig{});
    // newGuestName() takes no device, so the scope makes this one current for the calls below.
    platform::DeviceScope scope(d);
    bool seen[10] = {};
    // 2000 names of six digits give 12000 draws, or about 1333 for each of the nine digits if they
    // are spread evenly. A digit still unseen at the end is therefore one that the generator does
    // not produce, not bad luck.
    for (int i = 0; i < 2000; ++i) {
        const std::string name = PlayFabManager::newGuestName();
        // Five letters of "Guest" and six digits make 11 characters.
        ASSERT_EQ(name.size(), 11u);
        ASSERT_EQ(name.substr(0, 5), "Guest");
        for (char c : name.substr(5)) {
            // This must stay an ASSERT ahead of the next line: it keeps the index into seen
            // between 0 and 8.
            ASSERT_TRUE(c >= '0' && c <= '8') << name;
            seen[c - '0'] = true;
        }
    }
    for (int digit = 0; digit < 9; ++digit) EXPECT_TRUE(seen[digit]) << digit;
}

TEST(GuestSignIn, ReachesTheMenuAndTheNextStartReusesTheAccount) {
    Start s;
    s.guestToMenu();
    ASSERT_EQ(s.scene(), "MenuScene");
    // The account id, the stored custom id and the name are kept from the first run to compare
    // with the second. A fresh guest would draw a new name, so equal values show that the account
    // was reused.
    const std::string id = s.gm().playfabManager->PlayFabId;
    const std::string customId = s.prefs().getString("unique_identifier");
    EXPECT_EQ(customId.size(), 36u);
    EXPECT_EQ(s.prefs().getString("LoggedType"), "Guest");
    EXPECT_EQ(s.gm().myPlayerData.GetCoins(), 5000);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // digits open.
    EXPECT_TRUE(s.gm().nameMy.rfind("Guest", 0) == 0);
    const std::string name = s.gm().nameMy;

    s.restart();
    // The fixture has run only a tenth of a second since the scene loaded, so the splash is still
    // up. The sign-in then finishes within the next 1.5 seconds without a button being pressed.
    EXPECT_TRUE(s.shown("splashCanvas"));
    EXPECT_FALSE(s.shown("loginCanvas"));
    s.run(1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    EXPECT_EQ(s.gm().playfabManager->PlayFabId, id);
    EXPECT_EQ(s.gm().nameMy, name);
    EXPECT_EQ(s.prefs().getString("unique_identifier"), customId);
}

TEST(GuestSignIn, WithoutServicesTheConnectionLostPanelComesUpAndClosesTheApp) {
    Start s(false);
    // guestToMenu() presses the buttons but does not check where it ends, so it also serves for a
    // sign-in that must fail. This is why the other tests assert the scene after calling it.
    s.guestToMenu();
    EXPECT_EQ(s.scene(), "LoginSplash");
    EXPECT_TRUE(s.shown("connectionLostPanel"));
    s.press("closeApp");
    EXPECT_TRUE(s.device().services().quitRequested());
}

TEST(GuestSignIn, WithoutInternetThePanelComesUpWithTheScene) {
    // The preparation runs before the start scene loads, so the scene finds the network
    // unreachable from its first frame and no button has to be pressed.
    Start s(true,
            [](platform::Device& d) { d.services().setInternetReachability(platform::Reachability::NotReachable); });
    EXPECT_TRUE(s.shown("connectionLostPanel"));
}

TEST(StartKeys, DeleteAndRightAltWipePreferencesOnlyInTheStartScene) {
    for (platform::Key key : {platform::Key::Delete, platform::Key::RightAlt}) {
        Start s;
        s.press("PressToPlay");
        // An unrelated preference shows that the key clears the whole store and not just the
        // sign-in values.
        s.prefs().setInt("Mute", 1);
        s.device().input().keyEvent(key, true);
        s.run(0.1);
        EXPECT_FALSE(s.prefs().hasKey("Mute"));

        // The same key is sent to a second device that has reached the menu, where the remembered
        // sign-in and the consent must both survive.
        Start m;
        m.guestToMenu();
        ASSERT_EQ(m.scene(), "MenuScene");
        m.device().input().keyEvent(key, true);
        m.run(0.1);
        EXPECT_EQ(m.prefs().getString("LoggedType"), "Guest") << "the menu keeps the preferences";
        EXPECT_EQ(m.prefs().getInt("Private"), 2);
    }
}

TEST(SwitchUser, AGuestIsAskedFirstAndOfferedTheLink) {
    Start s;
    s.guestToMenu();
    ASSERT_EQ(s.scene(), "MenuScene");
    s.press("switchUser", 0.3);
    EXPECT_EQ(s.scene(), "MenuScene") << "a guest account is never dropped on one tap";
    EXPECT_TRUE(s.shown("signOutDialog"));
    // The dialog names what the guest stands to lose: the 5000 starting coins, written with a
    // space between the thousands.
    EXPECT_NE(s.text("signOutText").find("5 000 coins"), std::string::npos) << s.text("signOutText");
    // Closing the dialog counts as a no: the guest stays signed in, and the next press of the
    // switch button has to ask again.
    s.press("closeSignOutDialog", 0.1);
    EXPECT_FALSE(s.shown("signOutDialog"));
    EXPECT_EQ(s.prefs().getString("LoggedType"), "Guest");

    s.press("switchUser", 0.1);
    s.press("linkInsteadOfSignOut", 0.2);
    EXPECT_FALSE(s.shown("signOutDialog"));
    EXPECT_EQ(s.scene(), "MenuScene");
    auto* social = services::localSocialAccount(s.device());
    ASSERT_TRUE(social);
    // A pending login at the social service is the sign that linking began. The test leaves it
    // unanswered; the linking test further down follows it to the end.
    EXPECT_TRUE(social->loginPending()) << "the link starts instead of the sign-out";
}

TEST(SwitchUser, ReturnsToTheStartSceneKeepingConsentOnly) {
    Start s;
    s.guestToMenu();
    ASSERT_EQ(s.scene(), "MenuScene");
    s.press("switchUser", 0.3);  // the menu's button
    // A guest needs this second press to confirm. An e-mail account leaves on the first one, as
    // the registration test below relies on.
    s.press("confirmSwitchUser", 0.3);
    EXPECT_EQ(s.scene(), "LoginSplash");
    EXPECT_FALSE(s.shown("privacypolicy"));
    EXPECT_TRUE(s.shown("loginCanvas"));
    // Consent belongs to the device and stays, while the sign-in type goes. The start scene
    // therefore opens on the login buttons, with neither the gate nor an automatic sign-in.
    EXPECT_EQ(s.prefs().getInt("Private"), 2);
    EXPECT_FALSE(s.prefs().hasKey("LoggedType"));
    EXPECT_FALSE(s.gm().myPlayerData.hasData() && s.gm().avatarMy) << "the old player's avatar is cleared";
    s.press("guestLoginButton", 1.5);
    EXPECT_EQ(s.scene(), "MenuScene") << "a new sign-in works after the switch";
}

TEST(EmailAccount, RegistrationNamesTheFieldThatIsWrong) {
    // Each row breaks one field, except the last, which has both a short password and no nickname
    // and must name the password. The fields are thus judged in the order e-mail, password,
    // nickname. The second and third rows show that a capital letter and a domain without a dot
    // are refused.
    struct Case {
        const char *email, *password, *nick, *expected;
    } const cases[] = {
        {"", "123456", "Mia", "E-mail: enter your e-mail address"},
        {"Mia@example.com", "123456", "Mia", "E-mail: use the form name@example.com"},
        {"mia@example", "123456", "Mia", "E-mail: use the form name@example.com"},
        {"mia@example.com", "12345", "Mia", "Password: use at least 6 characters"},
        {"mia@example.com", "123456", "", "Nickname: enter the name other players see"},
        {"mia@example.com", "12345", "", "Password: use at least 6 characters"},  // the first wrong field
    };
    for (const Case& c : cases) {
        // A fresh start for each row keeps an error text left by the row before from satisfying
        // the check.
        Start s;
        fillRegisterDialog(s, c.email, c.password, c.nick);
        s.press("RegisterNewAccountWithID", 0.3);
        EXPECT_TRUE(s.shown("registerErrorText")) << c.email;
        EXPECT_EQ(s.text("registerErrorText"), c.expected) << c.email << " / " << c.password;
        EXPECT_EQ(s.scene(), "LoginSplash");
    }
    Start s;
    fillRegisterDialog(s, "taken@example.com", "123456", "One");
    s.press("RegisterNewAccountWithID", 1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    s.press("switchUser", 0.3);  // an e-mail account can sign in again: no question
    ASSERT_EQ(s.scene(), "LoginSplash");
    // The address is taken, but the password and nickname are new and well formed. The form's own
    // checks pass, so the refusal can only be about the existing account.
    fillRegisterDialog(s, "taken@example.com", "654321", "Two");
    s.press("RegisterNewAccountWithID", 0.5);
    EXPECT_EQ(s.text("registerErrorText"), "E-mail: this address has an account already; log in instead");
}

TEST(EmailAccount, RegistersRefusesShortPasswordsAndSignsInByItselfNextTime) {
    Start s;
    fillRegisterDialog(s, "mia@example.com", "12345", "Mia");
    s.press("RegisterNewAccountWithID");
    EXPECT_TRUE(s.shown("registerErrorText"));
    EXPECT_EQ(s.text("registerErrorText"), "Password: use at least 6 characters");
    // Only the password is typed again: the refused attempt must leave the dialog open with the
    // address and nickname still in it.
    s.type("registerPassword", "123456");
    s.press("RegisterNewAccountWithID", 1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    EXPECT_EQ(s.gm().nameMy, "Mia");
    EXPECT_EQ(s.prefs().getString("email_account"), "mia@example.com");
    EXPECT_EQ(s.prefs().getString("LoggedType"), "EmailAccount");
    EXPECT_FALSE(s.prefs().hasKey("password")) << "the password never goes to the plain store";
    // value_or turns a missing secret into an empty string, so a password that was not stored
    // fails the comparison like a wrong one.
    EXPECT_EQ(s.device().secrets().get(lobby::kPasswordSecret).value_or(""), "123456");
    const std::string id = s.gm().playfabManager->PlayFabId;

    s.restart();
    s.run(1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    EXPECT_EQ(s.gm().playfabManager->PlayFabId, id);
    EXPECT_EQ(s.gm().nameMy, "Mia");
}

TEST(EmailAccount, APlainPasswordOfAnEarlierInstallationMovesToProtectedStorageOnce) {
    Start s;
    fillRegisterDialog(s, "old@example.com", "oldsecret", "Old");
    s.press("RegisterNewAccountWithID", 1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    // What an earlier installation left: the password in the plain store, nothing protected.
    s.device().secrets().erase(lobby::kPasswordSecret);
    // With the protected copy erased, the plain one is the only password left, so reaching the
    // menu after the restart shows that it was read. The checks then make sure that it moved and
    // was not merely copied.
    s.prefs().setString("password", "oldsecret");

    s.restart();
    s.run(1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    EXPECT_FALSE(s.prefs().hasKey("password"));
    EXPECT_EQ(s.device().secrets().get(lobby::kPasswordSecret).value_or(""), "oldsecret");
    EXPECT_TRUE(s.traced("log: Moved the remembered password to protected storage"));
}

TEST(EmailAccount, WrongPasswordShowsTheTextAndRecoveryGoesToTheOutbox) {
    Start s;
    s.press("PressToPlay");
    s.press("IDLoginButtonPressed");
    s.type("loginEmail", "nobody@example.com");
    s.type("loginPassword", "whatever");
    s.press("LoginWithEmailAccount", 0.5);
    EXPECT_TRUE(s.shown("loginInvalidCredentials"));
    EXPECT_EQ(s.scene(), "LoginSplash");
    s.press("showForgetPasswordDialog");
    s.type("forgetPasswordEmail", "nobody@example.com");
    s.press("resetPassword", 0.3);
    EXPECT_EQ(s.text("forgetPasswordInfoText"), "If an account uses this address, a mail is on its way");
    // The address stops after the @, so the form refuses it and the text must change from the
    // answer given just before.
    s.type("forgetPasswordEmail", "nobody@");
    s.press("resetPassword", 0.3);
    EXPECT_EQ(s.text("forgetPasswordInfoText"), "E-mail: use the form name@example.com");
    s.press("CloseForgetPasswordDialog");
    // This registers a real account, so that the second recovery request is for a known address.
    // Its answer must match the one for the unknown address, and so does not tell whether an
    // account exists.
    fillRegisterDialog(s, "zed@example.com", "zedsecret", "Zed");
    s.press("RegisterNewAccountWithID", 1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    s.press("switchUser", 0.1);
    s.run(0.3);
    s.press("IDLoginButtonPressed");
    s.press("showForgetPasswordDialog");
    s.type("forgetPasswordEmail", "zed@example.com");
    s.press("resetPassword", 0.3);
    EXPECT_EQ(s.text("forgetPasswordInfoText"), "If an account uses this address, a mail is on its way")
        << "the same answer either way";
}

TEST(SocialAccount, CancelMakesTheButtonsUsableAndALoginReachesTheMenuWithThePicture) {
    Start s;
    s.press("PressToPlay");
    s.press("facebookLoginButton");
    auto* social = services::localSocialAccount(s.device());
    ASSERT_TRUE(social && social->loginPending());
    EXPECT_TRUE(s.shown("SocialLoginDialog"));
    // The cancel is given at the service, not through the dialog. The short run lets the game take
    // the answer, close the dialog and release the login buttons, without which the player could
    // not try again.
    social->cancelLogin();
    s.run(0.2);
    EXPECT_FALSE(s.shown("SocialLoginDialog"));
    EXPECT_TRUE(s.find("facebookLoginButton")->get<platform::Button>()->touchable());
    EXPECT_TRUE(s.find("guestLoginButton")->get<platform::Button>()->touchable());

    s.press("facebookLoginButton");
    s.type("SocialNewName", "Noor");
    s.press("SocialCreate", 1.5);
    ASSERT_EQ(s.scene(), "MenuScene");
    EXPECT_EQ(s.gm().nameMy, "Noor");
    ASSERT_TRUE(s.gm().facebookAvatar);
    EXPECT_EQ(s.gm().facebookAvatar->width, 200);
    // The player's avatar must be the social picture itself, and its address carries a prefix that
    // marks where it came from.
    EXPECT_EQ(s.gm().avatarMy, s.gm().facebookAvatar);
    EXPECT_EQ(s.gm().avatarMyUrl.rfind("social-picture:", 0), 0u);
    // A new social account holds 20000 coins at once, the same sum a guest reaches by linking:
    // 5000 and the 15000 reward.
    EXPECT_EQ(s.gm().myPlayerData.GetCoins(), 20000);
    EXPECT_EQ(s.prefs().getString("LoggedType"), "Facebook");

    s.restart();
    s.run(1.5);
    EXPECT_EQ(s.scene(), "MenuScene") << "the social session signs in by itself on the next start";
    EXPECT_EQ(s.gm().nameMy, "Noor");
}

TEST(SocialAccount, LinkingAGuestPays15000AndTakesTheSocialNameAndPicture) {
    Start s;
    s.guestToMenu();
    ASSERT_EQ(s.scene(), "MenuScene");
    ASSERT_EQ(s.gm().myPlayerData.GetCoins(), 5000);
    const std::string id = s.gm().playfabManager->PlayFabId;
    s.press("FacebookLinkButton");  // the menu's link button
    std::string error;
    // The login is answered directly at the service instead of through its dialog; a refusal
    // leaves its reason in error, which the assertion prints.
    ASSERT_TRUE(services::localSocialAccount(s.device())->answerLogin("Lia", error)) << error;
    s.run(1);
    EXPECT_EQ(s.gm().myPlayerData.GetCoins(), 20000);
    EXPECT_EQ(s.gm().playfabManager->PlayFabId, id) << "the same account, now linked";
    // The record is read back from the backend, because the values in memory could be right
    // without having been saved. It holds text, so the coins are compared as "20000".
    const platform::UserData record = backendRecord(s);
    EXPECT_EQ(record.at("Coins"), "20000");
    EXPECT_EQ(record.at("AvatarIndex"), "fb");
    EXPECT_EQ(record.at("PlayerName"), "Lia");
    EXPECT_EQ(record.at("LoggedType"), "Facebook");
    EXPECT_TRUE(s.traced("log: Social account linked"));
    // With the account linked, the button must go, so that the reward is not offered a second
    // time.
    EXPECT_FALSE(s.shown("FacebookLinkButton"));
    EXPECT_EQ(s.gm().nameMy, "Lia");
}

}  // namespace
