// The scenario command `board`: the running match's board as one line that reads the same on every
// device of the match (seats by player id, pawns by their step on their own route), once or at
// every change.
#include <memory>
#include <string>
#include <vector>

#include "app/headless/cluster.h"
#include "app/scenario/board_line.h"
#include "app/scenario/commands.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace app::scenario {
namespace {

void boardCommand(Context& ctx, const Args& args) {
    args.expectCount(1, 1);
    platform::Device& d = ctx.device();
    if (args.text(0) == "print") {
        const std::string line = boardLine(d);
        if (line.empty()) ctx.fail("no match is running on " + d.name());
        ctx.print("board: " + line);
        return;
    }
    if (args.text(0) != "watch") ctx.failUsage();
    // Every frame, after the devices have stepped (the hook runs before the next one steps them).
    auto last = std::make_shared<std::string>();
    headless::Cluster& cluster = ctx.cluster();
    const std::string name = d.name();
    cluster.onFrame([&cluster, name, last](float) {
        platform::Device* dev = cluster.find(name);
        if (!dev) return;
        platform::DeviceScope scope(*dev);
        const std::string line = boardLine(*dev);
        if (line.empty() || line == *last) return;
        *last = line;
        cluster.print(*dev, "board: " + line);
    });
}

const CommandRegistrar registrar{"board", "board print | board watch", boardCommand};

}  // namespace
}  // namespace app::scenario
