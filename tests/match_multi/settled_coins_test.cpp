// The coins of a refereed match as the service settles them, through the embedded hub and through a
// ludo-server over real sockets: the stake when the match starts and the prize of the verified place,
// each on the backend and on the device; a forged finish, a client's own balance and a client's
// own settlement pay nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/lobby/game_manager.h"
#include "online/match/game_gui_controller.h"
#include "online/match/match_coins.h"
#include "online/match/protocol/event_messages.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "rules/match_codes.h"
#include "tests/match_multi/match_cluster.h"
#include "tests/match_multi/server_process.h"

namespace match_multi {
namespace {

class SettledCoins : public testing::TestWithParam<std::string> {};

std::string shownText(platform::Device& d, const char* name) {
    platform::SceneObject* o = d.scenes().find(name);
    if (!o || !o->activeInHierarchy()) return "(hidden)";
    return o->get<platform::Text>()->text;
}

// Faults targeted: a stake never charged or charged by the device, a prize paid for a forged
// finish, a balance a client writes itself or an event that poses as the service's settlement, and a
// device that does not show what the service paid.
TEST_P(SettledCoins, AForgedFinishPaysNothingAndTheWinnerSeesItsPrize) {
    MatchOptions o;
    o.humans = {"A", "B"};
    o.bots = 0;
    o.type = MyGameType::TwoPlayer;
    o.stake = 2000;
    o.seed = 31;
    o.serviceDice = true;
    o.server = GetParam();
    if (!o.server.empty()) o.realSecondsPerFrame = 0.001;
    MatchCluster m(o);
    ASSERT_TRUE(m.runUntil([&] { return m.deviceOnTurn() != nullptr; }, 10));
    m.runSeconds(0.5);
    for (platform::Device* d : m.devices) {
        EXPECT_EQ(intOf(backendRecord(m, *d), "Coins"), 3000) << d->name() << ": the stake charged at the start";
        EXPECT_EQ(GameManager::of(*d).myPlayerData.GetCoins(), 3000) << d->name() << ": and shown";
        ASSERT_TRUE(MatchCoins::of(*d).stake()) << d->name();
    }
    platform::Device& x = m.dev("A");
    platform::Device& y = m.dev("B");

    // A finish with every pawn in the yard, a settlement posing as the service's, a balance of its own.
    {
        platform::DeviceScope scope(x);
        protocol::send(*platform::onlineServices(x).rooms, protocol::FinishedGame{MatchCluster::gui(x).myId});
        platform::onlineServices(x).rooms->raiseEvent(rules::codes::CoinsSettled, std::string("prize;4000;99999;1;"));
    }
    std::optional<platform::ServiceStatus> write;
    std::optional<platform::CoinResult> forgedKind;
    {
        platform::DeviceScope scope(x);
        platform::Backend& b = *platform::onlineServices(x).backend;
        b.updateUserData({{"Coins", "99999999"}}, platform::UserDataPermission::Public,
                         [&](const platform::ServiceStatus& s) { write = s; });
        b.coinTransaction({static_cast<platform::CoinTransaction>(99), 0, {}},
                          [&](const platform::CoinResult& r) { forgedKind = r; });
    }
    ASSERT_TRUE(m.runUntil([&] { return write && forgedKind; }, 5));
    m.runSeconds(1);
    EXPECT_EQ(write->code, platform::ServiceErrorCode::NotAllowed);
    EXPECT_EQ(forgedKind->status.code, platform::ServiceErrorCode::InvalidInput);
    EXPECT_TRUE(m.traced(x.name(), "log: The room service refused event 186: Only the room service raises event 186."))
        << m.traceTails(8);
    EXPECT_FALSE(MatchCoins::of(y).result()) << "the forged settlement reached the other device";
    for (platform::Device* d : m.devices) {
        EXPECT_EQ(intOf(backendRecord(m, *d), "Coins"), 3000) << d->name() << ": the forgeries paid something";
        EXPECT_EQ(GameManager::of(*d).myPlayerData.GetCoins(), 3000) << d->name();
    }

    // The forger leaves: the other one is the last one playing, finishes first and is paid for it.
    m.leave(x);
    ASSERT_TRUE(m.runUntil([&] { return MatchCluster::gui(y).FinishWindowActive; }, 10)) << m.traceTails(10);
    m.runSeconds(1);
    EXPECT_EQ(intOf(backendRecord(m, y), "Coins"), 3000 + 4000);
    EXPECT_EQ(GameManager::of(y).myPlayerData.GetCoins(), 7000);
    EXPECT_EQ(shownText(y, "CoinsSettledText"), "Prize paid: +4 000 coins  \xC2\xB7  balance 7 000");
    EXPECT_EQ(intOf(backendRecord(m, x), "Coins"), 3000) << "the leaver lost its stake";
}

struct LeaverCase {
    const char* name;
    std::vector<std::string> humans;  // the last one leaves, the first one forges a finish
    int bots;
    MyGameMode mode;
    uint64_t seed;
    bool serviceDice = true;  // false: the devices draw their own throws
    std::string server = {};  // "": the embedded hub; "local": a ludo-server over real sockets
};

void PrintTo(const LeaverCase& c, std::ostream* os) { *os << c.name; }

class AfterALeaver : public testing::TestWithParam<LeaverCase> {};

int countStarting(MatchCluster& m, const std::string& device, const std::string& start) {
    int n = 0;
    for (const auto& line : m.trace(device)) n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

// Steps frames until `done`, giving a server in another process real time to answer between them.
bool stepUntil(MatchCluster& m, const std::function<bool()>& done, int frames = 300) {
    for (int i = 0; i < frames && !done(); ++i) {
        m.pollLinksUntil(done, 0.01);
        m.step();
    }
    return done();
}

int coinsOf(MatchCluster& m, platform::Device& d) {
    std::optional<int> coins;
    {
        platform::DeviceScope scope(d);
        platform::onlineServices(d).backend->getUserData("", [&](const platform::UserDataResult& r) {
            const auto it = r.data.find("Coins");
            coins = it == r.data.end() ? -1 : std::stoi(it->second);
        });
    }
    stepUntil(m, [&] { return coins.has_value(); });
    return coins.value_or(-2);
}

// The last human leaves; the first sends a finish of its own on its turn with pawns still out; then
// the match plays on to its end. `players` counts the bots too.
void falseFinishAfterALeaver(MatchCluster& m, int players) {
    m.play(40);
    platform::Device& leaver = *m.devices.back();
    m.leave(leaver);
    platform::Device& x = *m.devices.front();
    // The forger's own turn, its die offered: only the pawns can refuse the finish.
    ASSERT_TRUE(m.runUntil(
        [&] {
            if (m.deviceOnTurn() == &x && boardAtRest(x)) return true;
            m.actAllBut(nullptr);
            return false;
        },
        300))
        << m.traceTails(10);
    ASSERT_FALSE(MatchCluster::gui(x).iFinished);
    m.clearTraces();
    {
        platform::DeviceScope scope(x);
        protocol::send(*platform::onlineServices(x).rooms, protocol::FinishedGame{MatchCluster::gui(x).myId});
    }
    const std::string refused = "log: The room service refused event 178: Not every pawn of this player is home";
    EXPECT_TRUE(stepUntil(m, [&] { return countStarting(m, x.name(), refused) > 0; })) << m.traceTails(8);
    m.runSeconds(1);
    EXPECT_EQ(countStarting(m, x.name(), refused), 1);
    for (platform::Device* d : m.devices)
        if (d != &x) {
            EXPECT_EQ(m.countTraced(d->name(), "log: received event: 178"), 0)
                << d->name() << " took in the false finish";
            EXPECT_TRUE(MatchCluster::gui(*d).playersFinished.empty()) << d->name();
        }
    m.clearTraces();

    // The match plays on to its end: every place the devices show is the one paid.
    ASSERT_TRUE(m.play(4000)) << m.traceTails(20);
    m.runSeconds(1);
    ASSERT_EQ(m.watcher.firstMismatch(), "");
    EXPECT_EQ(coinsOf(m, leaver), 3000) << "the leaver lost its stake";
    for (platform::Device* d : m.devices) {
        const auto& order = MatchCluster::gui(*d).playersFinished;
        int place = 0;
        for (std::size_t k = 0; k < order.size(); ++k)
            if (order[k]->id == MatchCluster::gui(*d).myId) place = static_cast<int>(k) + 1;
        ASSERT_GT(place, 0) << d->name();
        const int prize = place == 1 ? (players == 4 ? 6000 : 4000) : place == 2 && players > 2 ? 2000 : 0;
        EXPECT_EQ(coinsOf(m, *d), 3000 + prize) << d->name() << " finished " << place;
        EXPECT_EQ(countStarting(m, d->name(), "log: The room service refused"), 0) << d->name();
    }
}

MatchOptions leaverOptions(const std::vector<std::string>& humans, int bots, MyGameMode mode, uint64_t seed) {
    MatchOptions o;
    o.humans = humans;
    o.bots = bots;
    o.mode = mode;
    o.type = MyGameType::FourPlayer;
    o.stake = 2000;
    o.seed = seed;
    return o;
}

// Faults targeted: a referee that stops checking the board once someone left, so that a finish
// claimed with pawns still out is believed (and paid, with bots still playing, at its best place);
// and a referee whose board parts from the devices' after a departure (an honest device refused, or
// a place paid that the devices do not show).
TEST_P(AfterALeaver, AFalseFinishIsRefusedAndTheHonestPlacesArePaid) {
    const LeaverCase& c = GetParam();
    MatchOptions o = leaverOptions(c.humans, c.bots, c.mode, c.seed);
    o.serviceDice = c.serviceDice;
    o.server = c.server;
    if (!o.server.empty()) o.realSecondsPerFrame = 0.001;
    MatchCluster m(o);
    if (!o.server.empty()) m.setRealSecondsPerFrame(0);  // the match itself unpaced
    falseFinishAfterALeaver(m, static_cast<int>(c.humans.size()) + c.bots);
}

// The same against a ludo-server process, which draws the dice; its log names the refusal.
TEST(AfterALeaverOverAServerProcess, AFalseFinishIsRefusedAndTheHonestPlacesArePaid) {
    ServerProcess server({"--event-rate", "0"});  // the devices play far faster than people
    ASSERT_EQ(server.error(), "");
    MatchOptions o = leaverOptions({"A", "B", "C"}, 0, MyGameMode::Classic, 47);
    o.server = server.address();
    o.realSecondsPerFrame = 0.005;  // signing in and seating take real time on the server
    o.awaitDrawnThrows = true;
    MatchCluster m(o);
    m.setRealSecondsPerFrame(0);
    const std::string forger = MatchCluster::gui(*m.devices.front()).myId;
    falseFinishAfterALeaver(m, 3);
    EXPECT_TRUE(server.waitForLogLine("refused event 178 from " + forger + " in room "));
    EXPECT_EQ(server.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Matches, AfterALeaver,
    testing::Values(LeaverCase{"ThreeHumans", {"A", "B", "C"}, 0, MyGameMode::Classic, 41},
                    LeaverCase{"TwoHumansOneBot", {"A", "B"}, 1, MyGameMode::Classic, 42},
                    LeaverCase{"TwoHumansTwoBotsQuick", {"A", "B"}, 2, MyGameMode::Quick, 43},
                    LeaverCase{"DeviceDiceThreeHumans", {"A", "B", "C"}, 0, MyGameMode::Classic, 44, false},
                    LeaverCase{"DeviceDiceTwoHumansOneBot", {"A", "B"}, 1, MyGameMode::Classic, 45, false},
                    LeaverCase{"ServerTwoHumansOneBot", {"A", "B"}, 1, MyGameMode::Classic, 46, true, "local"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Services, SettledCoins, testing::Values(std::string(), std::string("local")),
                         [](const auto& info) {
                             return info.param.empty() ? std::string("Hub") : std::string("Server");
                         });

}  // namespace
}  // namespace match_multi
