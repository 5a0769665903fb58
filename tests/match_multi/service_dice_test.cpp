// Matches whose dice the room service draws: every device checks every throw once the service
// reveals its seed, a forged throw or a finish in another's name never reaches the others, and a
// reveal that does not fit the published digest is flagged everywhere.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "online/lobby/game_manager.h"
#include "online/match/game_dice_controller.h"
#include "online/match/game_gui_controller.h"
#include "online/match/match_dice.h"
#include "online/match/protocol/event_messages.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "rules/match_codes.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

MatchOptions serviceDice(std::vector<std::string> humans, int bots, uint64_t seed) {
    MatchOptions o;
    o.humans = std::move(humans);
    o.bots = bots;
    o.seed = seed;
    o.serviceDice = true;
    return o;
}

std::string shownCheck(platform::Device& d) {
    platform::SceneObject* o = d.scenes().find("DiceCheckText");
    if (!o || !o->activeInHierarchy()) return "(hidden)";
    return o->get<platform::Text>()->text;
}

// Faults targeted: a device that checks throws against another seed list or throw counter than
// the service's, a bot script the service did not draw, a reveal that never comes, and a finish
// window that does not say what the check found.
TEST(ServiceDice, AWholeMatchIsVerifiedOnEveryDevice) {
    MatchCluster m(serviceDice({"A", "B"}, 2, 3));
    bool finished = false;
    for (int chunk = 0; chunk < 400 && !finished; ++chunk) {
        finished = m.play(10);
        ASSERT_EQ(m.watcher.firstMismatch(), "") << m.traceTails(100);
    }
    ASSERT_TRUE(finished) << m.traceTails(100);
    m.runSeconds(1);
    const auto& throws = MatchDice::of(m.dev("A")).throws();
    ASSERT_GT(throws.size(), 10u);
    for (platform::Device* d : m.devices) {
        const MatchDice& dice = MatchDice::of(*d);
        EXPECT_TRUE(dice.drawnByService());
        EXPECT_TRUE(dice.revealed()) << d->name();
        EXPECT_EQ(dice.verdict(*d), "Dice verified") << d->name() << ": " << dice.check().fault;
        EXPECT_EQ(shownCheck(*d), "Dice verified") << d->name();
        ASSERT_EQ(dice.throws().size(), throws.size()) << d->name();
        for (std::size_t i = 0; i < throws.size(); ++i) {
            EXPECT_EQ(dice.throws()[i].playerId, throws[i].playerId) << d->name() << " throw " << i;
            EXPECT_EQ(dice.throws()[i].value, throws[i].value) << d->name() << " throw " << i;
        }
        for (const auto& line : m.trace(d->name())) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
    }
}

// Faults targeted: a relayed throw that the service did not draw, a finish announced for another
// player, and a device that believes the forger (its board or die moves).
TEST(ServiceDice, AForgedThrowAndAFinishInAnotherNameNeverReachTheOthers) {
    MatchCluster m(serviceDice({"A", "B"}, 0, 5));
    platform::Device* onTurn = nullptr;
    ASSERT_TRUE(m.runUntil([&] { return (onTurn = m.deviceOnTurn()) != nullptr; }, 5));
    m.runSeconds(0.5);
    platform::Device& forger = *onTurn;
    platform::Device& other = &forger == &m.dev("A") ? m.dev("B") : m.dev("A");
    const int index = m.playerIndexOf(forger.name());
    // The forger learns its throw as the honest device does, and then announces another face.
    {
        platform::DeviceScope scope(forger);
        MatchDice::of(forger).requestThrow(forger);
    }
    std::optional<int> drawn;
    ASSERT_TRUE(m.runUntil([&] { return (drawn = MatchDice::of(forger).takeDrawn()).has_value(); }, 2));
    const int forged = *drawn % 6 + 1;
    const std::string before = boardText(other);
    auto* die = GameManager::of(other).playerObjects[index]->dice->get<GameDiceController>();
    const int faceBefore = die->steps;
    m.clearTraces();
    {
        platform::DeviceScope scope(forger);
        auto& rooms = *platform::onlineServices(forger).rooms;
        protocol::send(rooms, protocol::DiceRoll{forged, index});
        protocol::send(rooms, protocol::FinishedGame{MatchCluster::gui(other).myId});
    }
    m.runSeconds(1);
    EXPECT_TRUE(m.traced(forger.name(), "log: The room service refused event 50: Throw 1 of this player is " +
                                            std::to_string(*drawn) + ", not " + std::to_string(forged) + "."))
        << m.traceTails(10);
    EXPECT_TRUE(
        m.traced(forger.name(), "log: The room service refused event 178: A player announces only its own finish."));
    EXPECT_EQ(die->steps, faceBefore) << "the forged throw was shown";
    EXPECT_EQ(m.countTraced(other.name(), "log: Set dice value called"), 0);
    EXPECT_EQ(boardText(other), before);
    EXPECT_FALSE(MatchCluster::gui(other).iFinished);
    EXPECT_TRUE(MatchCluster::gui(other).playersFinished.empty());
}

// Fault targeted: a device that trusts whatever seed the service reveals.
TEST(ServiceDice, ARevealThatDoesNotFitThePublishedDigestIsFlaggedOnEveryDevice) {
    MatchCluster m(serviceDice({"A", "B", "C"}, 1, 7));
    for (int i = 0; i < 3; ++i) m.play(10);
    for (platform::Device* d : m.devices) {
        platform::DeviceScope scope(*d);
        MatchDice::of(*d).onEvent(
            *d, platform::RoomEvent{rules::codes::DiceReveal, std::string(64, '0'), rules::codes::ServiceActor});
        EXPECT_EQ(MatchDice::of(*d).verdict(*d), "The revealed seed does not match the one promised at the start")
            << d->name();
    }
}

}  // namespace
}  // namespace match_multi
