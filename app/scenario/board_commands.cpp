// The scenario command `board`: the running match's board as one line that reads the same on every
// device of the match (seats by player id, pawns by their step on their own route), once or at
// every change.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/headless/cluster.h"
#include "app/scenario/commands.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace app::scenario {
namespace {

// "ID [a, b, c, d] | ID [...]" by player id; a step is -1 in the yard, 0 on the start square. Empty
// when no match is running.
std::string boardLine(platform::Device& d) {
    auto* gui = d.scenes().findObjectOfType<GameGUIController>(true);
    if (!gui) return {};
    std::vector<std::string> seats;
    for (const auto& p : gui->playerObjects) {
        if (!p) continue;
        std::string seat = p->id + " [";
        for (std::size_t i = 0; i < p->pawns.size(); ++i) {
            platform::SceneObject* o = p->pawns[i];
            auto* pawn = o ? o->get<LudoPawnController>() : nullptr;
            if (i) seat += ", ";
            seat += pawn ? std::to_string(pawn->currentPosition) : "?";
        }
        seats.push_back(seat + "]");
    }
    std::sort(seats.begin(), seats.end());
    std::string line;
    for (const auto& s : seats) line += (line.empty() ? "" : " | ") + s;
    return line;
}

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
