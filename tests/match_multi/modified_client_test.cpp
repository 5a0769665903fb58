// A modified client in a match through a ludo-server in a process of its own: the forger's device
// is the game's own, sending through its own room client what an honest one never would. Each
// forgery is refused with a clear error to the forger and a line in the server's log, reaches
// neither honest device, and the match then plays on to its end with every board the same.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/match_dice.h"
#include "online/match/protocol/event_messages.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "services/net/net_link.h"
#include "services/net/net_services.h"
#include "tests/match_multi/forger.h"
#include "tests/match_multi/match_cluster.h"
#include "tests/match_multi/server_process.h"

namespace match_multi {
namespace {

using Clock = std::chrono::steady_clock;

// What an honest device shows of the match: every pawn and square, every die's face, the finishers.
std::string shown(platform::Device& d) {
    std::string out = boardText(d) + " dice";
    for (const auto& p : GameManager::of(d).playerObjects)
        if (auto* die = p->dice ? p->dice->get<GameDiceController>() : nullptr) out += " " + std::to_string(die->steps);
    return out + " finished " + std::to_string(MatchCluster::gui(d).playersFinished.size());
}

// Faults targeted: a forged throw, a move against the rules, an event out of turn, a false finish
// or an event in another player's name let through by a ludo-server process, relayed to the others,
// or refused without telling the forger or the operator; a refusal that leaves the service's
// referee out of step with the devices, so that the honest rest of the match is refused or ends
// on other boards.
TEST(ModifiedClient, EveryForgeryIsRefusedAndTheMatchPlaysOnToTheSameEnd) {
    // The devices play a hundred times faster than people: the events a second one person needs
    // would drop theirs.
    ServerProcess server({"--event-rate", "0"});
    ASSERT_EQ(server.error(), "");
    MatchOptions o;
    o.humans = {"F", "H", "K"};
    o.bots = 0;
    o.type = MyGameType::FourPlayer;
    o.mode = MyGameMode::Classic;
    o.seed = 31;
    o.server = server.address();
    // Signing in and seating take real time on the server: the devices' clock waits for it then.
    // In the match only the die waits for the service; everything else may run ahead of it.
    o.realSecondsPerFrame = 0.005;
    o.awaitDrawnThrows = true;
    MatchCluster m(o);
    m.setRealSecondsPerFrame(0);
    Forger forger(m.dev("F"), [&m](const std::function<bool()>& done) { return m.pollLinksUntil(done, 30); });
    const std::vector<platform::Device*> honest{&m.dev("H"), &m.dev("K")};
    const std::string room = platform::onlineServices(forger.device()).rooms->currentRoom()->name;

    // Every device shows the same settled match: nothing honest is still on its way to anyone.
    auto settled = [&] {
        const std::string first = shown(*m.devices.front());
        return std::all_of(m.devices.begin(), m.devices.end(),
                           [&](platform::Device* d) { return boardAtRest(*d) && shown(*d) == first; });
    };
    auto dueNow = [&](When when) {
        platform::Device& d = forger.device();
        if (MatchDice::of(d).throws().empty() || MatchDice::of(d).awaitingDraw()) return false;
        platform::Device* onTurn = m.deviceOnTurn();
        switch (when) {
            case When::ForgerMayThrow:
                return onTurn == &d && touchable(d.scenes().find("PlayersDices0")) && settled();
            case When::ForgerMayMove: {
                if (onTurn != &d || forger.lastThrow() == 6) return false;
                bool offered = false, inYard = false;
                for (int k = 0; k < 4; ++k) {
                    offered |= touchable(GameManager::of(d).playerObjects[forger.index()]->pawns[k]);
                    inYard |= forger.pawn(k).inYard();
                }
                return offered && inYard && settled();
            }
            case When::OtherMayThrow:
                return onTurn && onTurn != &d && touchable(onTurn->scenes().find("PlayersDices0")) &&
                       forger.onTurnIndex() == m.playerIndexOf(onTurn->name()) && settled();
        }
        return false;
    };

    std::vector<bool> made(forgeries().size(), false);
    bool finished = false;
    for (int frame = 0; frame < app::headless::framesFor(6000) && !finished; ++frame) {
        for (std::size_t i = 0; i < forgeries().size(); ++i) {
            const Forgery& f = forgeries()[i];
            if (made[i] || !dueNow(f.when)) continue;
            made[i] = true;
            SCOPED_TRACE(f.name);
            std::vector<std::string> before;
            for (platform::Device* h : honest) before.push_back(shown(*h));
            m.clearTraces();
            const std::string line = refusedLine(f.code, f.send(forger));
            EXPECT_TRUE(forger.pollUntil([&] { return m.traced("F", line); })) << line << "\n" << m.traceTails(8);
            EXPECT_TRUE(server.waitForLogLine("refused event " + std::to_string(f.code) + " from " + forger.id() +
                                              " in room " + room + ": "))
                << server.log();
            // Anything relayed in error would be on its way by now: let the honest devices take it in.
            m.pollLinksUntil([] { return false; }, 0.02);
            m.runSeconds(0.5);
            for (std::size_t h = 0; h < honest.size(); ++h) {
                EXPECT_EQ(shown(*honest[h]), before[h]) << honest[h]->name() << " took in the forgery";
                EXPECT_EQ(m.countTraced(honest[h]->name(), "log: received event: " + std::to_string(f.code)), 0)
                    << honest[h]->name();
            }
            break;
        }
        for (auto& p : m.players)
            if (!MatchCluster::gui(*p.device).FinishWindowActive) p.act();
        m.step();
        finished = std::all_of(m.devices.begin(), m.devices.end(),
                               [](platform::Device* d) { return MatchCluster::gui(*d).FinishWindowActive; });
    }
    for (std::size_t i = 0; i < forgeries().size(); ++i)
        EXPECT_TRUE(made[i]) << "never came to the moment for " << forgeries()[i].name;
    ASSERT_TRUE(finished) << m.traceTails(20);
    EXPECT_EQ(m.watcher.firstMismatch(), "");
    EXPECT_GT(m.watcher.movesCompared(), 20);
    // Every refused throw was taken back: the service's reveal fits the throws every device saw.
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!MatchDice::of(*honest[0]).revealed() && Clock::now() < until) {
        m.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(MatchDice::of(*honest[0]).revealed());
    for (platform::Device* d : m.devices) EXPECT_EQ(MatchDice::of(*d).verdict(*d), "Dice verified") << d->name();
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace match_multi
