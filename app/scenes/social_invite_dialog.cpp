// The social-account stand-in's invitation dialog: who the invitation goes to, its message, and
// send or cancel. It closes itself once the invitation is answered (also by a scenario).
#include "app/scenes/social_invite_dialog.h"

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

// Shows a pending invitation of the local social account and passes the player's answer back to
// it. presentSocialInvite builds the panel, attaches this script and hands it the account. The
// buttons only answer the request on the account; update polls the account and destroys the dialog
// once nothing is pending, so an answer given elsewhere closes it too. The account pointer is the
// shared state: while it is set, destroying the dialog also cancels the request.
class SocialInviteDialog : public platform::Script {
    LUDO_SCRIPT(SocialInviteDialog)
public:
    // These names are the strings the two buttons are bound with in presentSocialInvite; change
    // both together.
    static void describe(platform::ClassBuilder<SocialInviteDialog>& b) {
        b.op("SocialInviteSend", &SocialInviteDialog::SocialInviteSend)
            .op("SocialInviteCancel", &SocialInviteDialog::SocialInviteCancel);
    }
    // Not owned, so the account has to outlive the dialog. Null means detached: the buttons do
    // nothing, onDestroy cancels nothing and the next update destroys the dialog.
    services::LocalSocialAccount* account = nullptr;
    platform::Text* error = nullptr;

    void update() override {
        if (!account || !account->appRequestPending()) device().scenes().destroy(gameObject());
    }
    // A dialog that goes with its scene takes its invitation with it, answered as cancelled.
    void onDestroy() override {
        // This also runs after a sent invitation, when update removes the dialog, so
        // cancelAppRequest gets called with nothing left pending.
        if (account) account->cancelAppRequest();
    }
    // When the account refuses, its reason goes to the error line and the dialog stays for as long
    // as the request is still pending. Success needs no step here, since update notices it.
    void SocialInviteSend() {
        std::string why;
        if (account && !account->sendAppRequest(why) && error) error->text = why;
    }
    void SocialInviteCancel() {
        if (account) account->cancelAppRequest();
    }
};

LUDO_REGISTER_SCRIPT(SocialInviteDialog)

namespace app {

// The request must already be pending on the account when this is called, or the first update
// closes the new dialog at once.
void presentSocialInvite(services::LocalSocialAccount& account) {
    platform::Device& d = platform::Device::current();
    // The search by name comes before the new root is made, as both carry the same name.
    if (platform::SceneObject* old = d.scenes().find("SocialInviteDialog")) {
        // The earlier invitation was already answered as cancelled: its dialog must not cancel this one.
        old->get<SocialInviteDialog>()->account = nullptr;
        d.scenes().destroy(*old);
    }
    platform::SceneObject& root = kit::object(d, "SocialInviteDialog", nullptr, {540, 960, 0}, {1080, 1920});
    root.add<platform::Image>().picture = d.pictures().get(art::kOverlayDim);
    // The dimmed picture covers the full 1080 by 1920 and takes the touches, so the menu beneath
    // can't be tapped.
    root.get<platform::Image>()->raycastTarget = true;
    auto& dialog = root.add<SocialInviteDialog>();
    dialog.account = &account;

    const auto recipients = account.appRequestRecipients();
    // At most four recipients are listed, to keep the panel on the screen. The limit concerns the
    // list alone: sending passes no names from here.
    const int shown = std::min<int>(static_cast<int>(recipients.size()), 4);
    // The panel grows by 150 per row and stays centred on y 960. Two recipients give height 980
    // and top 470, with rows at 750 and 900 and the buttons at 1300, inside the lower edge at
    // 1450.
    const float height = 680 + shown * 150.0f;
    const float top = 960 - height / 2;
    kit::picture(d, "SocialInvitePanel", &root, {540, 960, 0}, {920, height}, art::kPanel).raycastTarget = true;
    kit::picture(d, "SocialInviteTitleBar", &root, {540, top + 20, 0}, {700, 130}, art::kTitleBar);
    kit::label(d, "SocialInviteTitle", &root, {540, top + 20, 0}, {660, 100}, "Invite to Ludo", 56,
               palette::kTextLight);
    kit::label(d, "SocialInviteHint", &root, {540, top + 160, 0}, {820, 60}, "Send an invitation to", 40,
               palette::kText, false);
    for (int i = 0; i < shown; ++i) {
        const float y = top + 280 + i * 150.0f;
        const std::string tag = std::to_string(i);
        kit::picture(d, "SocialInviteRecipient" + tag, &root, {540, y, 0}, {760, 130}, art::kCard,
                     platform::Color::rgb(0xf3ecff));
        // The avatar follows the row number and not the person, and wraps round when there are
        // more rows than pictures.
        kit::picture(d, "SocialInviteAvatar" + tag, &root, {250, y, 0}, {100, 100}, art::avatar(i % art::kAvatarCount));
        kit::label(d, "SocialInviteName" + tag, &root, {590, y, 0}, {560, 70}, recipients[i].name, 44, palette::kText)
            .align = platform::TextAlign::Left;
    }
    const float y = top + 280 + shown * 150.0f;
    kit::label(d, "SocialInviteMessage", &root, {540, y + 20, 0}, {800, 110}, "\"" + account.appRequestMessage() + "\"",
               42, palette::kText, false);
    dialog.error =
        &kit::label(d, "SocialInviteError", &root, {540, y + 120, 0}, {820, 50}, "", 36, palette::kButtonRed, false);
    kit::textButton(d, "SocialInviteSend", &root, {335, y + 250, 0}, {380, 144}, "green", "Send", dialog,
                    "SocialInviteSend");
    kit::textButton(d, "SocialInviteCancel", &root, {745, y + 250, 0}, {380, 144}, "grey", "Cancel", dialog,
                    "SocialInviteCancel");
}

}  // namespace app
