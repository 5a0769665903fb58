// The room service referees each match by the same rules as the devices: honest devices are never
// refused, its board ends as theirs, and a modified client's throw out of turn, move against the
// rules and finish with pawns still out are refused without reaching anyone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "online/match/ludo_pawn_controller.h"
#include "online/match/match_dice.h"
#include "online/match/protocol/event_messages.h"
#include "platform/device.h"
#include "platform/services.h"
#include "rules/match_referee.h"
#include "services/hub/embedded_hub.h"
#include "services/rooms/room_referee.h"
#include "services/rooms/room_service.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

struct RefereedCase {
    const char* name;
    std::vector<std::string> humans;
    int bots;
    MyGameMode mode;
    MyGameType type;
    uint64_t seed;
    bool leaver = false;      // the last human leaves mid-match
    bool serviceDice = true;  // false: the devices draw their own throws, refereed all the same
};

void PrintTo(const RefereedCase& c, std::ostream* os) { *os << c.name; }

const rules::MatchReferee* refereeOf(MatchCluster& m) {
    platform::Device& d = *m.devices.front();
    const platform::RoomState* room = platform::onlineServices(d).rooms->currentRoom();
    services::EmbeddedHub* hub = m.cluster.session().hub();
    if (!room || !hub) return nullptr;
    const services::RoomReferee* r = hub->rooms().referee(room->name);
    return r ? r->match() : nullptr;
}

int refusals(MatchCluster& m, const std::string& device) {
    int n = 0;
    for (const auto& line : m.trace(device))
        if (line.find("The room service refused") != std::string::npos) ++n;
    return n;
}

class RefereedMatch : public testing::TestWithParam<RefereedCase> {};

// Faults targeted: any rule the service applies otherwise than the devices (a capture, a joint, an
// extra throw, the third six, the home lock, a bot's choice or its script position, the turn order,
// a finish): an honest device would then be refused, or the service's board would end elsewhere.
TEST_P(RefereedMatch, HonestDevicesAreNeverRefusedAndTheServiceEndsOnTheirBoard) {
    const RefereedCase& c = GetParam();
    MatchOptions o;
    o.humans = c.humans;
    o.bots = c.bots;
    o.mode = c.mode;
    o.type = c.type;
    o.seed = c.seed;
    o.serviceDice = c.serviceDice;
    MatchCluster m(o);
    m.runSeconds(1);
    ASSERT_NE(refereeOf(m), nullptr) << "the service referees no match";
    bool finished = false;
    for (int chunk = 0; chunk < 400 && !finished; ++chunk) {
        finished = m.play(10);
        ASSERT_EQ(m.watcher.firstMismatch(), "") << m.traceTails(60);
        for (platform::Device* d : m.devices) ASSERT_EQ(refusals(m, d->name()), 0) << m.traceTails(60);
        if (c.leaver && chunk == 6 && m.devices.size() > 1) m.leave(*m.devices.back());
    }
    ASSERT_TRUE(finished) << m.traceTails(60);
    m.runSeconds(1);
    const rules::MatchReferee* ref = refereeOf(m);
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(ref->over());
    platform::Device& d = *m.devices.front();
    if (c.serviceDice) {
        EXPECT_EQ(MatchDice::of(d).verdict(d), "Dice verified");
    }
    {
        // A leaver's pawns too: the service sends them home where every device does.
        const auto& players = GameManager::of(d).playerObjects;
        for (std::size_t p = 0; p < players.size(); ++p)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(ref->position(static_cast<int>(p), k),
                          players[p]->pawns[k]->get<LudoPawnController>()->currentPosition)
                    << "player " << p << " pawn " << k;
        std::vector<int> order;
        for (const auto& f : MatchCluster::gui(d).playersFinished)
            for (std::size_t p = 0; p < players.size(); ++p)
                if (players[p]->id == f->id) order.push_back(static_cast<int>(p));
        // The device ranks the last one playing too; the service has seen every finish before it.
        ASSERT_GE(order.size(), ref->finishOrder().size());
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + static_cast<long>(ref->finishOrder().size())),
                  ref->finishOrder());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matches, RefereedMatch,
    testing::Values(
        RefereedCase{"TwoHumansClassic", {"A", "B"}, 0, MyGameMode::Classic, MyGameType::TwoPlayer, 11},
        RefereedCase{"TwoHumansTwoBotsMaster", {"A", "B"}, 2, MyGameMode::Master, MyGameType::FourPlayer, 12},
        RefereedCase{"ThreeHumansOneBotQuick", {"A", "B", "C"}, 1, MyGameMode::Quick, MyGameType::FourPlayer, 13},
        RefereedCase{"OneHumanThreeBotsClassic", {"A"}, 3, MyGameMode::Classic, MyGameType::FourPlayer, 14},
        RefereedCase{"FourHumansMaster", {"A", "B", "C", "D"}, 0, MyGameMode::Master, MyGameType::FourPlayer, 15},
        RefereedCase{
            "ThreeHumansALeaverClassic", {"A", "B", "C"}, 1, MyGameMode::Classic, MyGameType::FourPlayer, 16, true},
        // After a departure the bots play on, on the service too (captures, joints, the home lock).
        RefereedCase{
            "TwoHumansTwoBotsALeaverMaster", {"A", "B"}, 2, MyGameMode::Master, MyGameType::FourPlayer, 17, true},
        RefereedCase{
            "ThreeHumansALeaverQuick", {"A", "B", "C"}, 0, MyGameMode::Quick, MyGameType::FourPlayer, 18, true},
        RefereedCase{"DeviceDiceTwoHumansTwoBotsMaster",
                     {"A", "B"},
                     2,
                     MyGameMode::Master,
                     MyGameType::FourPlayer,
                     19,
                     false,
                     false},
        RefereedCase{"DeviceDiceThreeHumansALeaverClassic",
                     {"A", "B", "C"},
                     1,
                     MyGameMode::Classic,
                     MyGameType::FourPlayer,
                     20,
                     true,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

class ForgedEvents : public testing::TestWithParam<std::string> {};

// Faults targeted: a throw accepted from the player not on turn, a move accepted that the rules do
// not allow with the throw, a finish accepted while pawns are out, and any of them reaching the
// other device. Through the embedded hub and through a ludo-server over real sockets.
TEST_P(ForgedEvents, AreRefusedAndTheOthersBoardsStayAsTheyWere) {
    MatchOptions o;
    o.humans = {"A", "B"};
    o.bots = 0;
    o.type = MyGameType::TwoPlayer;
    o.seed = 21;
    o.serviceDice = true;
    o.server = GetParam();
    if (!o.server.empty()) o.realSecondsPerFrame = 0.001;
    MatchCluster m(o);
    platform::Device* onTurn = nullptr;
    ASSERT_TRUE(m.runUntil([&] { return (onTurn = m.deviceOnTurn()) != nullptr; }, 10));
    m.runSeconds(0.5);
    platform::Device& x = *onTurn;
    platform::Device& y = &x == &m.dev("A") ? m.dev("B") : m.dev("A");
    const int xi = m.playerIndexOf(x.name()), yi = m.playerIndexOf(y.name());
    auto drawFor = [&](platform::Device& d) {
        {
            platform::DeviceScope scope(d);
            MatchDice::of(d).requestThrow(d);
        }
        std::optional<int> v;
        EXPECT_TRUE(m.runUntil([&] { return (v = MatchDice::of(d).takeDrawn()).has_value(); }, 5));
        return v.value_or(1);
    };
    auto send = [&](platform::Device& d, const auto& message) {
        platform::DeviceScope scope(d);
        protocol::send(*platform::onlineServices(d).rooms, message);
    };
    const std::string xBefore = boardText(x), yBefore = boardText(y);
    m.clearTraces();

    // Out of turn: the drawn throw itself, but not this player's turn.
    send(y, protocol::DiceRoll{drawFor(y), yi});
    // A finish with every pawn in the yard.
    send(x, protocol::FinishedGame{MatchCluster::gui(x).myId});
    // A move before any throw.
    send(x, protocol::PawnMove{0, xi, 6});
    m.runSeconds(1);
    EXPECT_TRUE(m.traced(y.name(), "log: The room service refused event 50: Out of turn: it is player " +
                                       std::to_string(xi) + "'s turn."))
        << m.traceTails(8);
    EXPECT_TRUE(
        m.traced(x.name(), "log: The room service refused event 178: Not every pawn of this player is home: 0 are."))
        << m.traceTails(8);
    EXPECT_TRUE(m.traced(x.name(),
                         "log: The room service refused event 51: No move is due now: the turn waits for a "
                         "throw or its end."))
        << m.traceTails(8);

    // A throw as drawn, then a move the throw does not allow: out of the yard needs a six.
    const int v = drawFor(x);
    send(x, protocol::DiceRoll{v, xi});
    send(x, protocol::PawnMove{0, xi, v == 6 ? 5 : v});
    m.runSeconds(1);
    EXPECT_EQ(refusals(m, x.name()), 3) << m.traceTails(8);
    EXPECT_EQ(refusals(m, y.name()), 1);
    EXPECT_EQ(boardText(y), yBefore) << "the forged move reached the other device";
    EXPECT_EQ(boardText(x), xBefore);
    EXPECT_TRUE(MatchCluster::gui(y).playersFinished.empty());
    EXPECT_EQ(m.countTraced(y.name(), "log: Received event Ludo: 51"), 0);
}

INSTANTIATE_TEST_SUITE_P(Services, ForgedEvents, testing::Values(std::string(), std::string("local")),
                         [](const auto& info) {
                             return info.param.empty() ? std::string("Hub") : std::string("Server");
                         });

}  // namespace
}  // namespace match_multi
