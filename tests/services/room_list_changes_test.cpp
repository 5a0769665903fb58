// The lobby list as changes: whatever two lists are, the changes from the first applied to it give
// the second, in the order of the names, and an unchanged room is not sent again.
#include "services/rooms/room_list_changes.h"

#include <gtest/gtest.h>

namespace {

using platform::RoomInfo;
using List = std::vector<RoomInfo>;

RoomInfo room(const std::string& name, int players = 1, bool open = true, int32_t stake = 100) {
    return RoomInfo{name, players, 4, open, {{"pc", stake}}};
}

bool same(const List& a, const List& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].playerCount != b[i].playerCount || a[i].isOpen != b[i].isOpen ||
            a[i].customProperties != b[i].customProperties)
            return false;
    return true;
}

TEST(RoomListChanges, AppliedToTheOldListTheyGiveTheNewOne) {
    struct Case {
        const char* name;
        List from, to;
        std::size_t changed, removed;
    };
    const Case cases[] = {
        {"nothing changed", {room("a"), room("b")}, {room("a"), room("b")}, 0, 0},
        {"from nothing", {}, {room("a"), room("b")}, 2, 0},
        {"to nothing", {room("a"), room("b")}, {}, 0, 2},
        {"one added between", {room("a"), room("c")}, {room("a"), room("b"), room("c")}, 1, 0},
        {"a seat taken, a room closed, a stake changed",
         {room("a"), room("b"), room("c")},
         {room("a", 2), room("b", 1, false), room("c", 1, true, 500)},
         3,
         0},
        {"one gone, one new", {room("a"), room("b")}, {room("b"), room("c")}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = services::roomListChanges(c.from, c.to);
        EXPECT_EQ(d.changed.size(), c.changed);
        EXPECT_EQ(d.removed.size(), c.removed);
        EXPECT_TRUE(same(services::applyRoomListChanges(c.from, d.changed, d.removed), c.to));
    }
}

}  // namespace
