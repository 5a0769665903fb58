// The coins of a refereed match as the service settles them, through the embedded hub and through a
// ludo-server over real sockets: the stake when the match starts and the prize of the verified place,
// each on the backend and on the device; a forged finish, a client's own balance and a client's
// own settlement pay nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(Services, SettledCoins, testing::Values(std::string(), std::string("local")),
                         [](const auto& info) {
                             return info.param.empty() ? std::string("Hub") : std::string("Server");
                         });

}  // namespace
}  // namespace match_multi
