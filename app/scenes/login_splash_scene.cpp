// The start scene "LoginSplash": the privacy gate, the splash and login panels with the e-mail
// dialogs, the sign-in managers (held back until consent), and the connection-lost panel.
#include <string>

#include "analytics/static_game_variables_controller.h"
#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "app/scenes/scenes.h"
#include "offline/rotateme.h"
#include "online/lobby/connection_lost_controller.h"
#include "online/lobby/facebook_manager.h"
#include "online/lobby/play_fab_manager.h"
#include "online/lobby/start_script_controller.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "sharing/cross_plantform.h"
#include "sharing/privacy_policy.h"

namespace app {
namespace {

using platform::Device;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Builds the whole start scene in one pass and leaves most of it switched off. The managers hang
// under `startscripts` and the splash, login, dialogs and loading layer under `maincon`; both
// parents start inactive, and the two privacy scripts receive pointers to them. Buttons reach the
// managers through operation names, so the managers are created before the panels that use them.
// The title, the privacy gate and the connection-lost holder stand outside both parents and do not
// depend on them being active.
constexpr float kCentreX = platform::kCanvasWidth / 2;

// A full-screen dimmed layer that catches every touch below it, with a card on top.
SceneObject& modal(Device& d, const std::string& name, SceneObject* parent, float cardY, Vec2 cardSize,
                   const std::string& title) {
    SceneObject& root = kit::object(d, name, parent, {kCentreX, 960, 0}, {1080, 1920});
    root.add<platform::Image>().picture = d.pictures().get(art::kOverlayDim);
    kit::picture(d, name + "Card", &root, {kCentreX, cardY, 0}, cardSize, art::kPanel).raycastTarget = true;
    // The title bar is centred 10 below the card's top edge and so straddles it: a card 1080 high
    // at 960 has its top at 420, and the bar runs from 365 to 495.
    const float top = cardY - cardSize.y / 2;
    kit::picture(d, name + "TitleBar", &root, {kCentreX, top + 10, 0}, {cardSize.x - 180, 130}, art::kTitleBar);
    kit::label(d, name + "Title", &root, {kCentreX, top + 10, 0}, {cardSize.x - 220, 100}, title, 58,
               palette::kTextLight);
    return root;
}

// Returns the text field so that a caller can change these defaults, as the nickname does with its
// shorter limit.
platform::TextField& field(Device& d, const std::string& name, SceneObject* parent, float y,
                           const std::string& placeholder, bool password = false) {
    SceneObject& o = kit::object(d, name, parent, {kCentreX, y, 0}, {780, 124});
    o.add<platform::Image>().picture = d.pictures().get(art::kInputField);
    auto& tf = o.add<platform::TextField>();
    tf.placeholder = placeholder;
    tf.password = password;
    tf.fontSize = 44;
    tf.characterLimit = 254;
    return tf;
}

// `op` serves as both the button's object name and the operation it runs on the target. The button
// sits 60 in from the card's top right corner: for a 940 x 1080 card at 960 that is (950, 480).
void closeButton(Device& d, SceneObject* parent, const std::string& op, float cardY, Vec2 cardSize,
                 platform::Script& target) {
    kit::iconButton(d, op, parent, {kCentreX + cardSize.x / 2 - 60, cardY - cardSize.y / 2 + 60, 0}, 110, "red",
                    art::kIconNames[10], target, op);
}

void title(Device& d, SceneObject* parent, float y) {
    kit::picture(d, "TitleGlow", parent, {kCentreX, y + 40, 0}, {720, 720}, art::kGlow, palette::kGoldLight);
    kit::picture(d, "TitleStar", parent, {kCentreX, y + 40, 0}, {560, 560}, art::kStar, platform::Color{1, 1, 1, 0.22f})
        .gameObject()
        .add<Rotateme>();
    kit::label(d, "Title", parent, {kCentreX, y, 0}, {900, 200}, "LUDO", 190, palette::kGold).outlineColor =
        palette::kGoldDark;
    // Four pawns 160 apart, starting 240 left of the centre, stand at 300, 460, 620 and 780, which
    // is symmetric about 540.
    for (int c = 0; c < 4; ++c)
        kit::picture(d, std::string("SplashPawn") + art::kPlayerColours[c], parent,
                     {kCentreX - 240 + c * 160.0f, y + 200, 0}, {110, 110}, art::pawn(art::kPlayerColours[c]));
}

// A login button with its coin badge (the start grant, written by StartScriptController).
void loginButton(Device& d, const std::string& name, SceneObject* parent, float y, const std::string& colour,
                 const std::string& text, platform::Script& target, const std::string& op) {
    platform::Button& b = kit::textButton(d, name, parent, {kCentreX, y, 0}, {780, 170}, colour, text, target, op);
    // Relies on textButton putting its Text on the button's own object; the result is used without
    // a null check.
    b.gameObject().get<platform::Text>()->fontSize = 54;
    SceneObject& badge = b.gameObject();
    // The badge parts are children of the button, so they show and hide with it. A button at 1030
    // has its top edge at 945 and the badge is centred at 938, so it overlaps that edge.
    kit::picture(d, name + "Badge", &badge, {kCentreX + 250, y - 92, 0}, {250, 76}, art::kPanelDark);
    kit::picture(d, name + "Coin", &badge, {kCentreX + 162, y - 92, 0}, {60, 60}, art::kIconNames[11]);
    kit::label(d, name + "Coins", &badge, {kCentreX + 272, y - 92, 0}, {170, 60}, "", 40, palette::kGold);
}

void buildLoginSplash(Device& d) {
    kit::background(d);
    kit::audioHolder(d);
    SceneObject& container = kit::object(d, "StaticGameVariablesContainer", nullptr, {0, 0, 0}, {0, 0});
    auto& sgv = container.add<StaticGameVariablesController>();
    // Both lists are filled in number order, so a position in the list equals the picture's
    // number: emoji[5] is "emoji_5".
    for (int i = 0; i < art::kAvatarCount; ++i) sgv.avatars.push_back(d.pictures().get(art::avatar(i)));
    for (int i = 0; i < 72; ++i) sgv.emoji.push_back(d.pictures().get("emoji_" + std::to_string(i)));

    // Without a parent the title stays visible while `maincon` is off, behind the privacy gate.
    title(d, nullptr, 420);

    // The managers: shown (and so created) only once the privacy gate lets the scene run.
    SceneObject& startscripts = kit::object(d, "startscripts", nullptr, {0, 0, 0}, {0, 0});
    // Switched off before the managers are added, so none of them is ever added under an active
    // parent.
    startscripts.setActive(false);
    // These two references are kept because the buttons further down take them as targets.
    auto& playFab = kit::object(d, "PlayFabManager", &startscripts, {0, 0, 0}, {0, 0}).add<PlayFabManager>();
    auto& facebook = kit::object(d, "FacebookManager", &startscripts, {0, 0, 0}, {0, 0}).add<FacebookManager>();
    kit::object(d, "StartScriptController", &startscripts, {0, 0, 0}, {0, 0}).add<StartScriptController>();

    SceneObject& maincon = kit::object(d, "maincon", nullptr, {kCentreX, 960, 0}, {0, 0});
    // Every direct child below is switched off as well, so activating `maincon` alone shows
    // nothing; a panel needs its own switch too.
    maincon.setActive(false);

    // Splash: shown while a remembered sign-in runs.
    SceneObject& splash = kit::object(d, "splashCanvas", &maincon, {kCentreX, 1200, 0}, {0, 0});
    splash.setActive(false);
    kit::label(d, "splashWelcome", &splash, {kCentreX, 1150, 0}, {900, 90}, "Welcome back!", 64, palette::kTextLight);
    kit::label(d, "splashSigningIn", &splash, {kCentreX, 1260, 0}, {900, 60}, "Signing in...", 44, palette::kTextLight,
               false);

    // Login panel.
    SceneObject& login = kit::object(d, "loginCanvas", &maincon, {kCentreX, 1230, 0}, {0, 0});
    login.setActive(false);
    kit::picture(d, "loginCard", &login, {kCentreX, 1190, 0}, {960, 840}, art::kPanelDark);
    kit::label(d, "loginHeading", &login, {kCentreX, 860, 0}, {860, 70}, "Sign in to play online", 50,
               palette::kTextLight);
    // The login panel's three sign-in buttons, the guest one included, all go to FacebookManager,
    // as do opening and closing the dialogs. PlayFabManager takes the buttons that submit a
    // dialog.
    loginButton(d, "facebookLoginButton", &login, 1030, "blue", "Social account", facebook, "FBLoginWithoutLink");
    loginButton(d, "guestLoginButton", &login, 1250, "green", "Play as Guest", facebook, "GuestLogin");
    kit::textButton(d, "IDLoginButtonPressed", &login, {kCentreX, 1460, 0}, {780, 150}, "orange", "E-mail account",
                    facebook, "IDLoginButtonPressed");
    // The maker's other games.
    auto& cross = kit::object(d, "CrossPlantform", &login, {0, 0, 0}, {0, 0}).add<CrossPlantform>();
    kit::label(d, "moreGames", &login, {kCentreX, 1715, 0}, {600, 50}, "More games", 38, palette::kTextLight, false);
    const char* const crossColours[] = {"purple", "yellow", "red"};
    // i runs from 0 to 2 and places the icons at 350, 540 and 730, while names and operations
    // count from 1: OpenGame1 to OpenGame3.
    for (int i = 0; i < 3; ++i)
        kit::iconButton(d, "OpenGame" + std::to_string(i + 1), &login, {kCentreX + (i - 1) * 190.0f, 1820, 0}, 130,
                        crossColours[i], art::kIconNames[16], cross, "OpenGame" + std::to_string(i + 1));

    // E-mail log-in.
    const float lcY = 960;
    const Vec2 lcSize{940, 1080};
    SceneObject& loginDialog = modal(d, "loginEmailDialog", &maincon, lcY, lcSize, "E-mail sign-in");
    loginDialog.setActive(false);
    field(d, "loginEmail", &loginDialog, 640, "E-mail address");
    field(d, "loginPassword", &loginDialog, 800, "Password", true);
    // This message is fixed, so it only has to be shown; the matching labels of the next two
    // dialogs start empty and need a text as well.
    kit::label(d, "loginInvalidCredentials", &loginDialog, {kCentreX, 910, 0}, {840, 56}, "Wrong e-mail or password",
               40, palette::kButtonRed)
        .gameObject()
        .setActive(false);
    kit::textButton(d, "LoginWithEmailAccount", &loginDialog, {kCentreX, 1040, 0}, {700, 160}, "green", "Log in",
                    playFab, "LoginWithEmailAccount");
    kit::textButton(d, "showRegisterDialog", &loginDialog, {kCentreX, 1230, 0}, {700, 150}, "blue", "Create an account",
                    facebook, "showRegisterDialog");
    kit::textButton(d, "showForgetPasswordDialog", &loginDialog, {kCentreX, 1400, 0}, {700, 150}, "grey",
                    "Forgot password?", facebook, "showForgetPasswordDialog");
    closeButton(d, &loginDialog, "CloseLoginDialog", lcY, lcSize, facebook);

    // Registration.
    const Vec2 rcSize = lcSize;  // the same card, so that it covers the log-in dialog
    // Placed at the log-in dialog's height too, since an equal size alone would not cover it.
    SceneObject& reg = modal(d, "registerDialog", &maincon, lcY, rcSize, "New account");
    reg.setActive(false);
    field(d, "registerEmail", &reg, 620, "E-mail address");
    field(d, "registerPassword", &reg, 780, "Password (6 or more)", true);
    // Replaces the limit of 254 that field() sets.
    field(d, "registerNickname", &reg, 940, "Nickname").characterLimit = 20;
    kit::label(d, "registerErrorText", &reg, {kCentreX, 1060, 0}, {840, 56}, "", 40, palette::kButtonRed)
        .gameObject()
        .setActive(false);
    kit::textButton(d, "RegisterNewAccountWithID", &reg, {kCentreX, 1230, 0}, {700, 160}, "green", "Register", playFab,
                    "RegisterNewAccountWithID");
    closeButton(d, &reg, "CloseRegisterDialog", lcY, rcSize, facebook);

    // Forgotten password.
    const Vec2 fcSize = lcSize;
    SceneObject& forget = modal(d, "forgetPasswordDialog", &maincon, lcY, fcSize, "Forgot password");
    forget.setActive(false);
    kit::label(d, "forgetPasswordHint", &forget, {kCentreX, 700, 0}, {820, 100},
               "We will send a recovery message to your address.", 38, palette::kText, false);
    field(d, "forgetPasswordEmail", &forget, 870, "E-mail address");
    kit::label(d, "forgetPasswordInfoText", &forget, {kCentreX, 990, 0}, {840, 56}, "", 40, palette::kButtonRed)
        .gameObject()
        .setActive(false);
    kit::textButton(d, "resetPassword", &forget, {kCentreX, 1140, 0}, {700, 160}, "green", "Send", playFab,
                    "resetPassword");
    closeButton(d, &forget, "CloseForgetPasswordDialog", lcY, fcSize, facebook);

    // Loading: over everything of the main objects while a sign-in runs.
    SceneObject& loading = kit::object(d, "loading", &maincon, {kCentreX, 960, 0}, {1080, 1920});
    loading.add<platform::Image>().picture = d.pictures().get(art::kOverlayDim);
    loading.setActive(false);
    kit::picture(d, "loadingStar", &loading, {kCentreX, 1180, 0}, {200, 200}, art::kStar)
        .gameObject()
        .add<Rotateme>()
        .rotationsPerMinute = 40;
    kit::label(d, "loadingText", &loading, {kCentreX, 1340, 0}, {800, 70}, "Loading...", 52, palette::kTextLight);

    // The privacy gate.
    const Vec2 gcSize{960, 940};
    // The gate has no parent because it must be able to show while `maincon` is still inactive.
    SceneObject& gate = modal(d, "privacypolicy", nullptr, 1110, gcSize, "Privacy Policy");
    gate.setActive(false);
    auto& press = gate.add<PrivacyPress>();
    // PrivacyPress and Privacypolicycontroller are given the same two objects, so either script
    // can switch them. A change of parent object has to reach both.
    press.maincontrol = &maincon;
    press.stascr = &startscripts;
    kit::label(d, "privacyText", &gate, {kCentreX, 900, 0}, {840, 330},
               "Welcome! Before you play, please read how we keep and use your data: your player record, "
               "game statistics and the analytics that help us make the game better.",
               40, palette::kText, false);
    kit::textButton(d, "OpenLink", &gate, {kCentreX, 1170, 0}, {720, 150}, "blue", "Read the policy", press,
                    "OpenLink");
    kit::textButton(d, "PressToPlay", &gate, {kCentreX, 1370, 0}, {720, 170}, "green", "Accept", press, "PressToPlay");
    // Kept off the gate, which starts hidden, so that this script's own object is active from the
    // start.
    auto& gateController =
        kit::object(d, "Privacypolicycontroller", nullptr, {0, 0, 0}, {0, 0}).add<Privacypolicycontroller>();
    gateController.privacypolicy = &gate;
    gateController.maincon = &maincon;
    gateController.startscripts = &startscripts;

    // Connection lost: kept across scenes, drawn over whatever shows when it comes up.
    SceneObject& lostHolder = kit::object(d, "ConnectionLostController", nullptr, {0, 0, 0}, {0, 0});
    auto& lost = lostHolder.add<ConnectionLostController>();
    const Vec2 ccSize{940, 760};
    // The panel is a child of the controller's holder, so it stays with the holder when the scene
    // changes. The holder itself remains active while the panel is hidden.
    SceneObject& lostPanel = modal(d, "connectionLostPanel", &lostHolder, 960, ccSize, "Connection lost");
    lostPanel.setActive(false);
    kit::label(d, "connectionLostText", &lostPanel, {kCentreX, 900, 0}, {820, 200},
               "The game cannot reach its servers. Check your connection and start the game again.", 42, palette::kText,
               false);
    kit::textButton(d, "closeApp", &lostPanel, {kCentreX, 1150, 0}, {600, 160}, "red", "Close", lost, "closeApp");
    // Set last because the two depend on each other: the panel's button needs the controller as
    // its target, and the controller needs the finished panel.
    lost.panel = &lostPanel;
}

}  // namespace

// Hands over the builder function without calling it; "LoginSplash" is the name the scene is
// registered under.
void registerLoginSplashScene(Device& device) { device.scenes().registerScene("LoginSplash", buildLoginSplash); }

}  // namespace app
