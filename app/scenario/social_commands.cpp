// Scenario commands of the start screen: `type OBJECT TEXT` fills a text field (with its change
// notification, as typing would), `social login NAME` and `social cancel` answer the social
// stand-in's log-in dialog, `social invite send|cancel` its invitation dialog, and `social add NAME`
// makes a user of the social network.
#include <string>

#include "app/scenario/commands.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "services/hub/social_network.h"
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
    } else if (args.text(0) == "invite") {
        args.expectCount(2, 2);
        std::string error;
        if (args.text(1) == "send") {
            if (!account->sendAppRequest(error)) ctx.fail(error);
        } else if (args.text(1) == "cancel") {
            if (!account->cancelAppRequest()) ctx.fail("no social invitation is waiting for an answer");
        } else {
            ctx.failUsage();
        }
    } else if (args.text(0) == "add") {
        args.expectCount(2, 2);
        std::string error;
        services::EmbeddedSocialNetwork* network = account->network();
        if (!network)
            ctx.fail("social add needs the embedded social network (not over a ludo-server)");
        else if (network->createUser(args.text(1), error).empty())
            ctx.fail(error);
    } else {
        ctx.failUsage();
    }
}

const CommandRegistrar typeRegistrar{"type", "type OBJECT TEXT", typeCommand};
const CommandRegistrar socialRegistrar{
    "social", "social login NAME | social cancel | social invite send|cancel | social add NAME", socialCommand};

}  // namespace
}  // namespace app::scenario
