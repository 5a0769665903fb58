// The scenario command `friends add DEVICE`: the current device's player adds the player signed in
// on DEVICE as a backend friend, as a friend request accepted on both sides would.
#include <string>

#include "app/headless/cluster.h"
#include "app/scenario/commands.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/services.h"

namespace app::scenario {
namespace {

void friendsCommand(Context& ctx, const Args& args) {
    args.expectCount(2, 2);
    if (args.text(0) != "add") ctx.failUsage();
    platform::Device* other = ctx.cluster().find(args.text(1));
    if (!other) ctx.fail("no device \"" + args.text(1) + "\"");
    platform::Backend* theirs = platform::onlineServices(*other).backend;
    platform::Backend* mine = platform::onlineServices(ctx.device()).backend;
    if (!theirs || theirs->playFabId().empty()) ctx.fail("device " + args.text(1) + " is not signed in");
    if (!mine || mine->playFabId().empty()) ctx.fail("this device is not signed in");
    bool done = false;
    platform::ServiceStatus status;
    mine->addFriend(theirs->playFabId(), [&](const platform::ServiceStatus& s) {
        status = s;
        done = true;
    });
    for (int i = 0; i < 600 && !done; ++i) ctx.cluster().step();
    if (!done) ctx.fail("the backend never answered the friend request");
    if (!status.ok()) ctx.fail("adding the friend failed: " + status.message);
}

const CommandRegistrar registrar{"friends", "friends add DEVICE", friendsCommand};

}  // namespace
}  // namespace app::scenario
