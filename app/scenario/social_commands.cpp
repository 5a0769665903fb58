// Scenario commands of the start screen: `type OBJECT TEXT` fills a text field (with its change
// notification, as typing would), `social login NAME` and `social cancel` answer the social
// stand-in's log-in dialog.
#include <string>

#include "app/scenario/commands.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "services/social/local_social_account.h"

namespace app::scenario {
namespace {

void typeCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 2);
    platform::SceneObject& o = ctx.object(args.text(0));
    auto* field = o.get<platform::TextField>();
    if (!field) ctx.fail("object \"" + args.text(0) + "\" has no text field");
    if (!o.activeInHierarchy() || !field->interactable)
        ctx.fail("the text field \"" + args.text(0) + "\" is hidden or not editable");
    field->setText(args.text(1));
    field->onEndEdit.notify(field->text());
}

void socialCommand(Context& ctx, const Args& args) {
    if (args.empty()) ctx.failUsage();
    services::LocalSocialAccount* account = services::localSocialAccount(ctx.device());
    if (!account) ctx.fail("this device has no social-account stand-in (its start scene was never loaded)");
    if (args.text(0) == "login") {
        args.expectCount(2, 2);
        std::string error;
        if (!account->answerLogin(args.text(1), error)) ctx.fail(error);
    } else if (args.text(0) == "cancel") {
        args.expectCount(1, 1);
        if (!account->cancelLogin()) ctx.fail("no social log-in is waiting for an answer");
    } else {
        ctx.failUsage();
    }
}

const CommandRegistrar typeRegistrar{"type", "type OBJECT TEXT", typeCommand};
const CommandRegistrar socialRegistrar{"social", "social login NAME | social cancel", socialCommand};

}  // namespace
}  // namespace app::scenario
