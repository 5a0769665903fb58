// The social-account stand-in's log-in dialog: the local identities as buttons, a field to create
// one by name, and cancel. It closes itself once the log-in is answered (also by a scenario).
#include "app/scenes/social_login_dialog.h"

#include <algorithm>
#include <string>

#include "app/art/art_names.h"
#include "app/art/palette.h"
#include "app/scenes/offline_scene_kit.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/widgets.h"
#include "services/social/local_social_account.h"

// Lets the player answer a pending log-in of the local social account by picking an identity,
// typing a new name or cancelling. presentSocialLogin builds the panel and wires its controls to
// this script. Identity buttons and the Create button both end in choose, which passes a name to
// the account. Nothing here closes the dialog directly: update destroys it as soon as the account
// has no log-in pending, whoever answered it.
class SocialLoginDialog : public platform::Script {
    LUDO_SCRIPT(SocialLoginDialog)
public:
    // The Create and Cancel buttons find their methods through these names, so the strings in
    // presentSocialLogin have to match.
    static void describe(platform::ClassBuilder<SocialLoginDialog>& b) {
        b.op("SocialCreate", &SocialLoginDialog::SocialCreate).op("SocialCancel", &SocialLoginDialog::SocialCancel);
    }
    // Borrowed, not owned; it must stay valid while the dialog exists. With no account the next
    // update removes the dialog.
    services::LocalSocialAccount* account = nullptr;
    platform::TextField* newName = nullptr;
    platform::Text* error = nullptr;

    void update() override {
        if (!account || !account->loginPending()) device().scenes().destroy(gameObject());
    }
    // Existing and new identities take the same path, so the account alone decides whether a name
    // is accepted. A refusal puts its reason on the error line, and the player can try again while
    // the log-in is still pending.
    void choose(const std::string& name) {
        std::string why;
        if (account && !account->answerLogin(name, why) && error) error->text = why;
    }
    void SocialCreate() { choose(newName ? newName->text() : std::string()); }
    void SocialCancel() {
        if (account) account->cancelLogin();
    }
};

LUDO_REGISTER_SCRIPT(SocialLoginDialog)

namespace app {

// Call it with the log-in already pending, because the first update destroys a dialog that has
// nothing to wait for.
void presentSocialLogin(services::LocalSocialAccount& account) {
    platform::Device& d = platform::Device::current();
    // An older dialog goes first, so that two never compete for the same log-in and the search
    // can't find the new one.
    if (platform::SceneObject* old = d.scenes().find("SocialLoginDialog")) d.scenes().destroy(*old);
    platform::SceneObject& root = kit::object(d, "SocialLoginDialog", nullptr, {540, 960, 0}, {1080, 1920});
    auto& dim = root.add<platform::Image>();
    dim.picture = d.pictures().get(art::kOverlayDim);
    auto& dialog = root.add<SocialLoginDialog>();
    dialog.account = &account;

    const auto identities = account.identities();
    // Five identities at most get a button. That makes the panel 1610 high, from y 155 to 1765,
    // which still fits the 1920 of the screen.
    const int shown = std::min<int>(static_cast<int>(identities.size()), 5);
    // The extra 120 makes room for the heading above the identities. With two of them the height
    // is 1100 and the top 410; with none it is 640 and the top 640.
    const float height = (shown > 0 ? 760 : 640) + shown * 170.0f;
    const float top = 960 - height / 2;
    kit::picture(d, "SocialPanel", &root, {540, 960, 0}, {920, height}, art::kPanel).raycastTarget = true;
    kit::picture(d, "SocialTitleBar", &root, {540, top + 20, 0}, {700, 130}, art::kTitleBar);
    kit::label(d, "SocialTitle", &root, {540, top + 20, 0}, {660, 100}, "Social account", 56, palette::kTextLight);
    if (shown > 0)
        kit::label(d, "SocialHint", &root, {540, top + 150, 0}, {820, 60}, "Choose who you are", 40, palette::kText,
                   false);
    for (int i = 0; i < shown; ++i) {
        // A copy, since the button's listener needs the name long after the local identity list is
        // gone.
        const std::string name = identities[i].name;
        // textButton takes an operation by name, but choosing an identity needs an argument.
        // SocialCancel merely fills that place until the next statement removes it.
        platform::Button& b =
            kit::textButton(d, "SocialIdentity" + std::to_string(i), &root, {540, top + 280 + i * 170.0f, 0},
                            {760, 144}, "blue", name, dialog, "SocialCancel");
        // Without this a tap on an identity would also cancel the log-in.
        b.removeAllListeners();
        // The script is captured by reference: it sits on the root that also parents the button,
        // so both go together.
        b.addListener([&dialog, name] { dialog.choose(name); });
    }
    // The create section starts below the last identity, or close under the title when there is
    // none. Two identities give y = 410 + 280 + 340 = 1030 and buttons at 1350; none gives 810 and
    // 1130.
    const float y = shown > 0 ? top + 280 + shown * 170.0f : top + 170;
    kit::label(d, "SocialNewHint", &root, {540, y, 0}, {820, 60}, shown > 0 ? "Or create a new one" : "Create one", 40,
               palette::kText, false);
    platform::SceneObject& field = kit::object(d, "SocialNewName", &root, {540, y + 110, 0}, {760, 120});
    field.add<platform::Image>().picture = d.pictures().get(art::kInputField);
    auto& tf = field.add<platform::TextField>();
    tf.placeholder = "Your name";
    tf.characterLimit = 40;
    tf.fontSize = 44;
    // SocialCreate reads the typed name through this pointer when the button is tapped.
    dialog.newName = &tf;
    dialog.error =
        &kit::label(d, "SocialError", &root, {540, y + 205, 0}, {820, 50}, "", 36, palette::kButtonRed, false);
    kit::textButton(d, "SocialCreate", &root, {335, y + 320, 0}, {380, 144}, "green", "Create", dialog, "SocialCreate");
    kit::textButton(d, "SocialCancel", &root, {745, y + 320, 0}, {380, 144}, "grey", "Cancel", dialog, "SocialCancel");
}

}  // namespace app
