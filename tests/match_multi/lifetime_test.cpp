// References that outlive the match scene: leaving a match for the menu, playing another and tearing
// the devices down touch no object that has gone (run under ASan), and listeners go with their scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenario/match_setup.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "platform/device.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/rooms.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/services.h"
#include "services/hub/embedded_hub.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

// Every scene reference a seat holds, for checking them all at once.
std::vector<platform::SceneObject*> seatObjects(const PlayerObject& p) {
    std::vector<platform::SceneObject*> out{p.dice,       p.homeLockObjects, p.timer,          p.AvatarObject,
                                            p.ChatBubble, p.ChatBubbleText,  p.ChatbubbleImage};
    for (platform::SceneObject* o : p.pawns) out.push_back(o);
    return out;
}

int liveCount(const std::vector<platform::SceneObject*>& objects) {
    int n = 0;
    for (platform::SceneObject* o : objects) n += o != nullptr;
    return n;
}

TEST(MatchLifetimes, LeavingForTheMenuPlayingAgainAndTearingDownTouchNothingGone) {
    MatchOptions o;
    o.humans = {"A", "B"};
    o.bots = 1;
    o.seed = 5;
    auto m = std::make_unique<MatchCluster>(o);
    platform::Device& a = m->dev("A");
    m->runSeconds(1.5);
    auto& gm = GameManager::of(a);
    ASSERT_EQ(gm.playerObjects.size(), 3u);

    // Every long-lived path into the match scene: the seats (held here past the scene, as a finish
    // list would), the current seat, the board, a registered screen, a script and a pending call.
    const std::vector<std::shared_ptr<PlayerObject>> oldSeats = gm.playerObjects;
    for (const auto& seat : oldSeats) ASSERT_EQ(liveCount(seatObjects(*seat)), 11) << seat->id;
    ASSERT_TRUE(gm.currentPlayer);
    const platform::Handle<IMiniGame> oldBoard = gm.miniGame;
    ASSERT_TRUE(oldBoard);
    const platform::Handle<GameGUIController> oldGui = &MatchCluster::gui(a);
    gm.tablesCanvas = oldGui->gameObject();
    const platform::Handle<platform::SceneObject> registered = gm.tablesCanvas;
    oldGui->invoke("StopTimers", 2);

    {
        platform::DeviceScope scope(a);
        ASSERT_TRUE(a.input().press(*a.scenes().find("LeaveGame")));
    }
    m->runSeconds(0.2);
    {
        platform::DeviceScope scope(a);
        ASSERT_TRUE(a.input().press(*a.scenes().find("ConfirmLeave")));
    }
    m->runSeconds(0.5);
    ASSERT_EQ(a.scenes().activeSceneName(), "MenuScene");
    EXPECT_TRUE(gm.playerObjects.empty()) << "the seats went with the match";
    EXPECT_FALSE(gm.currentPlayer);
    EXPECT_FALSE(gm.miniGame);
    EXPECT_FALSE(oldBoard);
    EXPECT_FALSE(oldGui);
    // A registered screen of the match scene is gone; the menu registers its own tables panel.
    EXPECT_FALSE(registered) << "a registered screen of the match scene";
    EXPECT_EQ(platform::formatValue(platform::FieldTraits<platform::Handle<platform::SceneObject>>::get(registered)),
              "none");
    EXPECT_NE(gm.tablesCanvas.id(), registered.id());
    for (const auto& seat : oldSeats) EXPECT_EQ(liveCount(seatObjects(*seat)), 0) << seat->id;
    // The others play on (their events and the leave notice reach A's room client), then A plays again.
    m->runSeconds(3);
    ASSERT_EQ(app::scenario::setupMatch(m->cluster,
                                        [] {
                                            app::scenario::MatchSetup s;
                                            s.players = {"A", "B"};
                                            s.bots = 2;
                                            return s;
                                        }()),
              "");
    m->runSeconds(1.5);
    ASSERT_EQ(gm.playerObjects.size(), 4u);
    for (const auto& seat : gm.playerObjects) EXPECT_EQ(liveCount(seatObjects(*seat)), 11) << seat->id;
    for (const auto& seat : oldSeats) EXPECT_EQ(liveCount(seatObjects(*seat)), 0) << seat->id;
    EXPECT_TRUE(gm.miniGame);
    EXPECT_FALSE(oldBoard) << "a handle to a gone object never finds the new one";

    // Teardown in the middle of the match: every object's destroy step runs while the services live.
    m.reset();
    for (const auto& seat : oldSeats) EXPECT_EQ(liveCount(seatObjects(*seat)), 0);
}

// A script that listens to its device's room client for as long as it lives.
class RoomEar : public platform::Script, platform::RoomListener {
    LUDO_SCRIPT(RoomEar)
public:
    static void describe(platform::ClassBuilder<RoomEar>&) {}
    void awake() override { subscription.listen(device(), *this); }
    void onDestroy() override { subscription.stop(); }
    platform::RoomSubscription subscription;
};
LUDO_REGISTER_SCRIPT(RoomEar)

// Targets: a listener that removes itself from a client the hub has already freed, and one left
// registered when its device goes first.
TEST(ServiceListeners, LeaveTheirClientWhicheverGoesFirst) {
    for (const bool hubFirst : {true, false}) {
        std::string error;
        auto hub = services::EmbeddedHub::create({}, error);
        ASSERT_TRUE(hub) << error;
        auto device = std::make_unique<platform::Device>(platform::DeviceConfig{});
        hub->connectDevice(*device);
        device->scenes().registerScene("S", [](platform::Device& d) { d.scenes().create("Ear").add<RoomEar>(); });
        device->scenes().loadScene("S");
        device->step(0.1f);
        RoomEar* ear = device->scenes().findObjectOfType<RoomEar>();
        ASSERT_NE(ear, nullptr);
        ASSERT_NE(ear->subscription.client(), nullptr);
        if (hubFirst) {
            hub.reset();
            EXPECT_EQ(ear->subscription.client(), nullptr) << "the client went with the hub";
            device.reset();
        } else {
            device.reset();
            hub->advance(1);
            hub.reset();
        }
    }
}

}  // namespace
}  // namespace match_multi
