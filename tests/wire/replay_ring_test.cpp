// The replay ring: what goes to the socket once, what a new socket gets again, what leaves on an
// acknowledgement, and that the frames held end to end keep their order through every trim.
#include "services/wire/replay_ring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Frame n of a test is n bytes long (1..), every byte n: a wrong offset shows as a wrong byte.
std::vector<uint8_t> frameNumber(uint64_t n) { return std::vector<uint8_t>(static_cast<std::size_t>(n), uint8_t(n)); }

std::vector<uint8_t> framesFrom(uint64_t first, uint64_t last) {
    std::vector<uint8_t> out;
    for (uint64_t n = first; n <= last; ++n) {
        const auto f = frameNumber(n);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

void pushUpTo(wire::ReplayRing& ring, uint64_t last) {
    while (ring.sent() < last) ring.push(frameNumber(ring.sent() + 1));
}

std::vector<uint8_t> unwritten(wire::ReplayRing& ring) {
    std::vector<uint8_t> out;
    ring.takeUnwritten(out);
    return out;
}

TEST(ReplayRing, EachFrameGoesToTheSocketOnceAndInOrder) {
    wire::ReplayRing ring;
    EXPECT_FALSE(ring.hasUnwritten());
    pushUpTo(ring, 3);
    EXPECT_EQ(ring.sent(), 3u);
    EXPECT_EQ(ring.frames(), 3u);
    EXPECT_EQ(ring.bytes(), 6u);
    EXPECT_EQ(unwritten(ring), framesFrom(1, 3));
    EXPECT_TRUE(unwritten(ring).empty());
    pushUpTo(ring, 5);
    EXPECT_EQ(unwritten(ring), framesFrom(4, 5));
}

TEST(ReplayRing, AcknowledgedFramesLeaveButUnwrittenOnesStay) {
    wire::ReplayRing ring;
    pushUpTo(ring, 4);
    EXPECT_EQ(unwritten(ring), framesFrom(1, 4));
    pushUpTo(ring, 6);    // 5 and 6 not handed to the socket yet
    ring.acknowledge(6);  // a peer cannot have what was never written: only 1..4 leave
    EXPECT_EQ(ring.frames(), 2u);
    EXPECT_EQ(ring.bytes(), 11u);
    EXPECT_EQ(unwritten(ring), framesFrom(5, 6));
    ring.acknowledge(2);  // an old acknowledgement changes nothing
    EXPECT_EQ(ring.frames(), 2u);
    ring.acknowledge(6);
    EXPECT_EQ(ring.frames(), 0u);
    EXPECT_EQ(ring.bytes(), 0u);
    pushUpTo(ring, 7);
    EXPECT_EQ(unwritten(ring), framesFrom(7, 7));
}

TEST(ReplayRing, ANewSocketGetsEverythingThePeerLacks) {
    struct Case {
        const char* what;
        uint64_t acknowledged;  // before the drop
        uint64_t peerHas;       // what the new socket's peer says it has
        bool accepted;
        uint64_t resentFrom;
    };
    const Case cases[] = {
        {"nothing acknowledged, the peer has nothing", 0, 0, true, 1},
        {"the peer got more than it acknowledged", 3, 7, true, 8},
        {"the peer has all", 3, 10, true, 11},
        {"the peer has exactly what it acknowledged", 5, 5, true, 6},
        {"the peer lacks frames that already left the ring", 5, 4, false, 0},
        {"the peer claims frames never sent", 0, 11, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wire::ReplayRing ring;
        pushUpTo(ring, 10);
        unwritten(ring);
        ring.acknowledge(c.acknowledged);
        ASSERT_EQ(ring.rewind(c.peerHas), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(unwritten(ring), c.resentFrom <= 10 ? framesFrom(c.resentFrom, 10) : std::vector<uint8_t>{});
        EXPECT_EQ(ring.frames(), 10 - c.peerHas);
    }
}

TEST(ReplayRing, KeepsItsFramesIntactThroughManyTrims) {
    // A long stream acknowledged in uneven steps, sometimes lagging: every byte that goes out again
    // after a rewind is the frame it should be.
    wire::ReplayRing ring;
    uint64_t acknowledged = 0;
    for (uint64_t round = 1; round <= 200; ++round) {
        pushUpTo(ring, ring.sent() + round % 7 + 1);
        unwritten(ring);
        acknowledged += (ring.sent() - acknowledged) * (round % 3) / 3;
        ring.acknowledge(acknowledged);
        ASSERT_EQ(ring.frames(), ring.sent() - acknowledged);
        if (round % 10 == 0) {
            ASSERT_TRUE(ring.rewind(acknowledged));
            ASSERT_EQ(unwritten(ring), framesFrom(acknowledged + 1, ring.sent())) << "round " << round;
        }
    }
}

TEST(ReplayRing, StartsAtAGivenNumberForASessionTakenUp) {
    wire::ReplayRing ring;
    pushUpTo(ring, 2);
    ring.startAt(40);
    EXPECT_EQ(ring.frames(), 0u);
    EXPECT_FALSE(ring.hasUnwritten());
    EXPECT_FALSE(ring.rewind(39));  // frames before the take-up are not held here
    EXPECT_TRUE(ring.rewind(40));
    EXPECT_EQ(ring.push(frameNumber(41)), 41u);
    EXPECT_EQ(unwritten(ring), framesFrom(41, 41));
}

}  // namespace
