// The tween animator and trigger areas: end positions, durations, eases, and the order of overlap reports.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/trigger.h"
#include "platform/tween.h"
#include "tests/platform/fixture.h"

namespace platform::test {
namespace {

using Lines = std::vector<std::string>;

// Steps a simulated device frame by frame and compares positions, frame counts and recorded lines
// with exact expectations. A test builds its Board, creates objects, starts moves through
// device.tweens() or shifts objects by hand, then steps; completions and overlap reports arrive
// during those steps. Scripts write to log, while the platform's own messages go to trace. The
// last test joins the two halves by letting a tween carry a trigger area across others.
struct Board : Rig {
    SceneManager& sm = device.scenes();
    // Members are initialised in declaration order, so sm has to stay above this line; device
    // comes from the Rig base, which is built before both.
    Recorder& controller = sm.create("Controller").add<Recorder>();
    Board() {
        controller.tagName = "ctl";
        controller.recordUpdates = false;
        // The controller's start is reported during its first step. Taking that step here and
        // clearing the log afterwards keeps its setup lines out of the lists the tests expect.
        device.step(1.0f / 30);
        log.clear();
    }
    // Squares carry the "blocks" tag that Tracker filters on. They get no Recorder, so a square
    // adds no lines of its own to the log unless a test attaches one.
    SceneObject& square(const char* name, Vec3 at, Vec2 size = {40, 40}) {
        auto& o = sm.create(name);
        o.setTag("blocks");
        o.setPosition(at);
        o.setSize(size);
        o.add<TriggerArea>();
        return o;
    }
    // Frames until no tween runs.
    int settle(int limit = 1000) {
        // The check follows the step, so the result counts the frame in which the last tween
        // ended. At least one frame is stepped even if nothing was running.
        for (int i = 1; i <= limit; ++i) {
            device.step(1.0f / 30);
            if (device.tweens().running() == 0) return i;
        }
        // A tween that never ends gives -1, which matches no expected frame count, instead of
        // hanging the test.
        return -1;
    }
};

TEST(Tween, SpeedGovernsTheDurationAndTheMoveEndsExactlyOnTheTarget) {
    Board b;
    auto& pawn = b.sm.create("Pawn");
    // The offset (150, 200) is a 3-4-5 triangle, so the distance is exactly 250.
    pawn.setPosition({0, 0, 0});
    // 250 units at 125 a second: 2 s (60 frames), whatever "time" says.
    b.device.tweens().moveTo(pawn, {{"position", Vec3(150, 200, 0)},
                                    {"speed", 125},
                                    {"time", 9},
                                    {"easetype", "elastic"},
                                    {"looptype", "none"},
                                    {"oncomplete", "Ping"},
                                    {"oncompletetarget", &b.controller.gameObject()}});
    // The count is exact: rounding in the sum of sixty 1/30 steps must not cost an extra frame.
    EXPECT_EQ(b.settle(), 60);
    EXPECT_EQ(pawn.position(), Vec3(150, 200, 0));
    EXPECT_EQ(b.controller.counter, 1);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // trace.
    EXPECT_TRUE(b.trace.empty()) << b.trace.front();
}

TEST(Tween, TimeIsUsedWithoutSpeedAndDelayComesFirst) {
    Board b;
    auto& o = b.sm.create("O");
    b.device.tweens().moveTo(o, {{"position", Vec3(10, 0, 0)}, {"time", 0.5f}, {"delay", 0.5f}});
    // Fifteen frames of 1/30 s use up the 0.5 s delay without moving the object. The 15 frames
    // settle() then counts are the 0.5 s move, so delay and time add up to 30 frames.
    b.run(15, 1.0f / 30);
    EXPECT_EQ(o.position(), Vec3(0, 0, 0));
    EXPECT_EQ(b.settle(), 15);
    EXPECT_EQ(o.position(), Vec3(10, 0, 0));
}

TEST(Tween, PathPassesEveryPositionInOrderWithBoundedElasticOvershoot) {
    Board b;
    auto& pawn = b.sm.create("Pawn");
    // From the origin each hop is 100 units long, so the elastic limit of 1.15 allows 15 units of
    // overshoot. That is where 115 for y and 315 for x come from.
    const std::vector<Vec3> path = {{100, 0, 0}, {200, 0, 0}, {200, 100, 0}, {300, 100, 0}};
    ValueList list(path.begin(), path.end());
    b.device.tweens().moveTo(pawn, {{"path", list}, {"speed", 125}, {"easetype", "elastic"}});
    std::size_t reached = 0;
    float maxX = 0;
    while (b.device.tweens().running()) {
        b.device.step(1.0f / 60);
        const Vec3 p = pawn.position();
        maxX = std::max(maxX, p.x);
        // Only the next unreached point is compared, and at most one is ticked off per frame, so
        // reaching path.size() proves the order too. The size test has to come first because it
        // guards the index.
        if (reached < path.size() && (p - path[reached]).length() < 15) ++reached;
        // Never beyond 15% of the 100-unit hops past the corner of the route.
        EXPECT_LE(p.y, 115.0f);
    }
    EXPECT_EQ(reached, path.size());
    EXPECT_EQ(pawn.position(), path.back());
    EXPECT_LE(maxX, 315.0f);
}

TEST(Tween, EasesStartAtZeroEndAtOneAndElasticStaysInItsBounds) {
    // A name that ease() does not know still has to give a usable curve, running from 0 to 1 like
    // the others.
    for (const char* name : {"linear", "elastic", "easeInOut", "easeOut", "unknown"}) {
        EXPECT_FLOAT_EQ(ease(name, 0), 0) << name;
        EXPECT_FLOAT_EQ(ease(name, 1), 1) << name;
    }
    float peak = 0, lowAfterPeak = 2;
    for (int i = 0; i <= 1000; ++i) {
        const float v = ease("elastic", i / 1000.0f);
        // Each new peak restarts the low mark, so only samples from the highest peak onwards
        // count. Samples 0.5, 1.1, 0.95 would leave peak at 1.1 and lowAfterPeak at 0.95, ignoring
        // the 0.5 of the climb.
        if (v > peak) peak = v, lowAfterPeak = 2;
        lowAfterPeak = std::min(lowAfterPeak, v);
        EXPECT_GE(v, 0);
    }
    EXPECT_GT(peak, 1.0f);  // it does spring past the target
    EXPECT_LE(peak, 1.15f);
    EXPECT_GE(lowAfterPeak, 0.9f);
}

TEST(Tween, ReplacedMoveSkipsItsCompletionAndGoneTargetsAreDropped) {
    Board b;
    auto& o = b.sm.create("O");
    b.device.tweens().moveTo(o, {{"position", Vec3(10, 0, 0)},
                                 {"time", 1},
                                 {"oncomplete", "Ping"},
                                 {"oncompletetarget", &b.controller.gameObject()}});
    // Three frames are 0.1 s of a 1 s move, so the first tween is still under way when the second
    // one takes over the same object.
    b.run(3, 1.0f / 30);
    b.device.tweens().moveTo(o, {{"position", Vec3(0, 10, 0)},
                                 {"time", 0.2f},
                                 {"oncomplete", "Pong"},
                                 {"oncompletetarget", &b.controller.gameObject()}});
    b.settle();
    EXPECT_EQ(b.log, (Lines{"ctl Pong"}));

    b.device.tweens().moveTo(o, {{"position", Vec3(5, 5, 0)},
                                 {"time", 0.2f},
                                 {"oncomplete", "Ping"},
                                 {"oncompletetarget", &b.controller.gameObject()}});
    // Only the receiver of the completion goes away, not the moving object. The move must still
    // reach its target, and the completion is dropped without a call.
    b.sm.destroy(b.controller.gameObject());
    b.settle();
    EXPECT_EQ(o.position(), Vec3(5, 5, 0));
    EXPECT_EQ(b.log, (Lines{"ctl Pong", "ctl destroy"}));
}

TEST(Tween, BadArgumentsAreLoggedAndIgnored) {
    Board b;
    auto& o = b.sm.create("O");
    b.device.tweens().moveTo(o, {{"position", 3}, {"colour", "red"}, {"looptype", "pingPong"}, {"oncomplete", "Nope"}});
    // Complaints come in the order the keys were given. The rejected position leaves no
    // destination, hence the final line.
    EXPECT_EQ(b.trace, (Lines{"log: tween: \"position\" cannot be a number; ignored",
                              "log: tween: unknown key \"colour\" ignored",
                              "log: tween: loop type \"pingPong\" is not supported; playing once",
                              "log: tween: \"O\" was given neither a position nor a path"}));
    b.trace.clear();
    b.device.tweens().moveTo(
        o, {{"position", Vec3(1, 1, 0)}, {"oncomplete", "Nope"}, {"oncompletetarget", &b.controller.gameObject()}});
    // No frame has been stepped since moveTo, so the operation name is checked when the move is
    // requested, not when it ends.
    EXPECT_EQ(b.trace, (Lines{"log: Recorder has no operation \"Nope\""}));
}

TEST(Trigger, ReportsEndsBeforeStartsInAreaCreationOrderToBothObjects) {
    Board b;
    auto& pawn = b.sm.create("Pawn");
    pawn.setSize({30, 30});
    pawn.add<TriggerArea>();
    auto& rec = pawn.add<Recorder>();
    rec.tagName = "pawn";
    rec.recordUpdates = false;
    auto& s1 = b.square("S1", {0, 0, 0});
    auto& s2 = b.square("S2", {100, 0, 0});
    auto& s1r = s1.add<Recorder>();
    s1r.tagName = "s1";
    s1r.recordUpdates = false;
    // Adding a Recorder logs its awake at once, before tagName can be set; those lines are dropped
    // here.
    b.log.clear();

    b.device.step(1.0f / 30);  // starts overlapping S1 (it stands on it)
    // Starts run before overlaps are reported in the same step. The pawn's line precedes S1's
    // because its area was created first.
    EXPECT_EQ(b.log, (Lines{"pawn start", "s1 start", "pawn enter S1", "s1 enter Pawn"}));
    b.log.clear();
    b.device.step(1.0f / 30);  // still overlapping: nothing new
    EXPECT_TRUE(b.log.empty());

    pawn.setPosition({100, 0, 0});  // jumps straight to S2 in one frame
    b.device.step(1.0f / 30);
    // At x = 100 the pawn spans 85 to 115, clear of S1, which ends at 20. S2 has no Recorder, so
    // its side of the new overlap leaves no line.
    EXPECT_EQ(b.log, (Lines{"pawn exit S1", "s1 exit Pawn", "pawn enter S2"}));
    b.log.clear();

    s2.setActive(false);  // an area that stops taking part ends its overlaps
    b.device.step(1.0f / 30);
    EXPECT_EQ(b.log, (Lines{"pawn exit S2"}));
}

TEST(Trigger, SeveralAreasOfOneObjectCountAsOneOverlap) {
    Board b;
    auto& big = b.sm.create("Big");
    big.setSize({100, 20});
    auto& left = big.add<TriggerArea>();
    // The areas span -50 to -10 and 10 to 50, with a gap between them; the probe, 100 wide, covers
    // both.
    left.size = {40, 20};
    left.offset = {-30, 0};
    auto& right = big.add<TriggerArea>();
    right.size = {40, 20};
    right.offset = {30, 0};
    auto& probe = b.sm.create("Probe");
    probe.setSize({100, 10});
    probe.add<TriggerArea>();
    auto& rec = probe.add<Recorder>();
    rec.tagName = "probe";
    rec.recordUpdates = false;
    b.device.step(1.0f / 30);  // both of Big's areas overlap the probe
    EXPECT_EQ(b.log, (Lines{"r awake", "probe start", "probe enter Big"}));
    b.log.clear();
    right.setEnabled(false);  // one of the two ends: still overlapping
    b.device.step(1.0f / 30);
    EXPECT_TRUE(b.log.empty());
    left.setEnabled(false);
    b.device.step(1.0f / 30);
    EXPECT_EQ(b.log, (Lines{"probe exit Big"}));
}

// The property a board game relies on: after a move along squares, the last square entered is the target.
TEST(Trigger, PawnMovedAlongAPathLastEntersItsTarget) {
    // Overriding onTriggerEnter replaces the Recorder's handling, so enters update last here
    // instead of being logged.
    struct Tracker : Recorder {
        std::string last = "none";
        void onTriggerEnter(SceneObject& other) override {
            if (other.compareTag("blocks")) last = other.name();
        }
    };
    Board b;
    std::vector<Vec3> squares;
    for (int i = 0; i < 8; ++i) {
        // Squares 56 wide at a spacing of 60 leave gaps of 4, so a pawn 36 wide touches two of
        // them while crossing. At rest on Sq3 (x = 180) its edge is at 198, and a 15% overshoot of
        // a 60-unit hop takes it to 207, still short of Sq4, which begins at 212.
        const Vec3 at(60.0f * i, 0, 0);
        squares.push_back(at);
        b.square(("Sq" + std::to_string(i)).c_str(), at, {56, 56});
    }
    auto& pawn = b.sm.create("Pawn");
    pawn.setSize({36, 36});
    pawn.add<TriggerArea>();
    auto& t = pawn.add<Tracker>();
    t.recordUpdates = false;
    b.device.step(1.0f / 30);
    EXPECT_EQ(t.last, "Sq0");
    for (int target : {3, 6}) {
        const int from = target == 3 ? 1 : 4;
        // The end iterator is exclusive, hence the + 1: target 3 gives Sq1 to Sq3, target 6 gives
        // Sq4 to Sq6. The square the pawn stands on is left out.
        const ValueList path(squares.begin() + from, squares.begin() + target + 1);
        b.device.tweens().moveTo(pawn, {{"path", path},
                                        {"speed", 125},
                                        {"easetype", "elastic"},
                                        {"oncomplete", "Ping"},
                                        {"oncompletetarget", &b.controller.gameObject()}});
        b.settle();
        EXPECT_EQ(t.last, "Sq" + std::to_string(target));
    }
}

}  // namespace
}  // namespace platform::test
