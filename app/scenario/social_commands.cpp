// Scenario commands of the start screen: `social login NAME` and `social cancel` answer the social
// stand-in's log-in dialog.
#include <string>

#include "app/scenario/commands.h"
#include "services/social/local_social_account.h"

namespace app::scenario {
namespace {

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

const CommandRegistrar socialRegistrar{"social", "social login NAME | social cancel", socialCommand};

}  // namespace
}  // namespace app::scenario
