// A friend request in another player's name: the room service stamps who sent an event, so a device
// cannot make a request appear to come from someone else; the genuine request still reaches the
// dialog (which holds it until the match is over).
#include <gtest/gtest.h>

#include <string>

#include "online/match/game_gui_controller.h"
#include "online/match/photon_chat_listener2.h"
#include "online/match/protocol/event_messages.h"
#include "platform/device.h"
#include "platform/object.h"
#include "platform/services.h"
#include "tests/match_multi/match_cluster.h"

namespace match_multi {
namespace {

PhotonChatListener2& requestDialog(platform::Device& d) {
    platform::SceneObject* dialog = MatchCluster::gui(d).invitiationDialog;
    EXPECT_NE(dialog, nullptr);
    return *dialog->get<PhotonChatListener2>();
}

// Fault targeted: a receiver that takes the request's first field for its sender, so that a
// device can have a target befriend (and then accept as friend) a player of its choosing.
TEST(ForgedFriendRequest, InAnotherNameOpensNothingAndTheRealOneOpensTheDialog) {
    MatchOptions o;
    o.humans = {"A", "B", "C"};
    o.bots = 1;
    o.seed = 4;
    MatchCluster m(o);
    m.runSeconds(1);
    platform::Device& a = m.dev("A");
    platform::Device& c = m.dev("C");
    const std::string bId = MatchCluster::gui(m.dev("B")).myId;
    const std::string cId = MatchCluster::gui(c).myId;
    const std::string aId = MatchCluster::gui(a).myId;

    {
        platform::DeviceScope scope(a);
        protocol::send(*platform::onlineServices(a).rooms, protocol::AddFriend{bId, "B", cId});
    }
    m.runSeconds(0.5);
    EXPECT_TRUE(requestDialog(c).waiting().empty()) << "the forged request was taken";
    EXPECT_EQ(m.countTraced("C", "log: Dropped event 177: \"" + bId + "\" is not its sender"), 1);

    {
        platform::DeviceScope scope(a);
        protocol::send(*platform::onlineServices(a).rooms, protocol::AddFriend{aId, "A;the first", cId});
    }
    m.runSeconds(0.5);
    ASSERT_EQ(requestDialog(c).waiting().size(), 1u);
    EXPECT_EQ(requestDialog(c).waiting().front().first, aId);
}

}  // namespace
}  // namespace match_multi
