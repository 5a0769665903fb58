// Delayed and repeating named calls, and routines, on the virtual clock.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "tests/platform/fixture.h"

namespace platform::test {
namespace {

using Lines = std::vector<std::string>;

// A rig with one scene holding one Recorder, which the tests drive through `r`. The pointer is
// good only while that scene and object live. The scene callback captures `this`, so a Timed must
// stay where it was built.
struct Timed : Rig {
    Recorder* r = nullptr;
    Timed() {
        device.scenes().registerScene("A", [this](Device& d) {
            r = &d.scenes().create("Holder").add<Recorder>();
            // Per-frame update lines would bury the few lines these tests compare, so only calls
            // and routines are left in the log.
            r->recordUpdates = false;
        });
        device.scenes().registerScene("Empty", [](Device&) {});
        device.scenes().loadScene("A");
        // Lets the new scene go through its first frame. Clearing the log afterwards drops the
        // start-up lines, so each test begins with an empty one.
        device.step(0.1f);
        log.clear();
    }
    // Frames (of 0.1 s) until `line` appears, or -1.
    int framesUntil(const std::string& line, int limit = 100) {
        // The count starts at 1 for the first step made here. The whole log is searched after each
        // step, so a line that was there before the call also gives 1.
        for (int i = 1; i <= limit; ++i) {
            device.step(0.1f);
            if (std::find(log.begin(), log.end(), line) != log.end()) return i;
        }
        return -1;
    }
};

TEST(Invoke, SameNameTwiceGivesTwoPendingCallsUnlessCancelled) {
    Timed t;
    t.r->invoke("Ping", 0.3f);
    t.r->invoke("Ping", 0.5f);
    EXPECT_TRUE(t.r->isInvoking("Ping"));
    // Ten frames are 1.0 s, well past both delays. A count of 2 shows that the second request did
    // not replace the first.
    t.run(10);
    EXPECT_EQ(t.r->counter, 2);
    EXPECT_FALSE(t.r->isInvoking("Ping"));

    t.r->invoke("Ping", 0.3f);
    t.r->cancelInvoke("Ping");
    t.r->invoke("Ping", 0.3f);  // made after the cancel: it stays
    t.run(10);
    // Two earlier runs plus one: of the two calls made at 0.3 s, the cancelled one is missing and
    // the later one ran.
    EXPECT_EQ(t.r->counter, 3);
}

TEST(Invoke, DueCallsRunInDueOrderThenCreationOrder) {
    Timed t;
    t.r->invoke("Pong", 0.2f);
    t.r->invoke("Ping", 0.2f);
    t.r->invoke("Pong", 0.1f);
    t.run(3);
    // The first Pong is the call created last, due at 0.1 s. The two calls due at 0.2 s follow in
    // the order they were made, Pong before Ping.
    EXPECT_EQ(t.log, (Lines{"r Pong", "r Pong", "r Ping"}));
}

TEST(Invoke, RepeatingRunsAtItsIntervalUntilCancelled) {
    Timed t;
    t.r->invokeRepeating("Ping", 0, 0.3f);  // first run in this frame's call step, then every 0.3 s
    t.run(1);
    EXPECT_EQ(t.r->counter, 1);
    t.run(9);  // up to 1.0 s after the start: runs at 0, 0.3, 0.6, 0.9
    EXPECT_EQ(t.r->counter, 4);
    // Without a name the cancel needs no match; the repeating Ping ends too, and the count stays
    // at 4 through ten more frames.
    t.r->cancelInvoke();
    t.run(10);
    EXPECT_EQ(t.r->counter, 4);
    EXPECT_FALSE(t.r->isInvoking("Ping"));
}

TEST(Invoke, UnknownNameLogsAndCallsToGoneObjectsAreDropped) {
    Timed t;
    t.r->invoke("Nope", 0.1f);
    // An unknown name is reported when the call is requested, before any frame has run, so the log
    // line appears next to the mistake.
    EXPECT_EQ(t.trace.back(), "log: Recorder has no operation \"Nope\"");
    EXPECT_FALSE(t.r->call("Nope"));
    t.r->invoke("Ping", 0.2f);
    // The call is still pending when its object goes, so the scheduler must drop it instead of
    // reaching into the destroyed component.
    t.device.scenes().destroy(t.r->gameObject());
    t.run(5);
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "r Ping"), 0);
}

TEST(Routine, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    Timed t;
    EXPECT_TRUE(t.r->startRoutine("Waits"));
    EXPECT_EQ(t.log, (Lines{"r waits"}));  // ran at once up to its first wait
    EXPECT_EQ(t.framesUntil("r waited"), 5);
}

// The coroutine keeps references, not copies, so `out` and `go` must outlive it. Each push marks
// how far it got, which lets the test count the frames between waits.
Routine steps(std::vector<std::string>& out, bool& go) {
    out.push_back("begin");
    co_await WaitFrame{};
    out.push_back("frame");
    co_await WaitUntil{[&go] { return go; }};
    out.push_back("until");
    co_await WaitSeconds{0};
    out.push_back("zero");
}

TEST(Routine, FrameUntilAndZeroWaitsEachResumeInALaterFrame) {
    Timed t;
    std::vector<std::string> out;
    bool go = false;
    t.r->startRoutine(steps(out, go));
    EXPECT_EQ(out, (Lines{"begin"}));
    t.run(1);
    EXPECT_EQ(out, (Lines{"begin", "frame"}));
    // Three frames with `go` still false add nothing; the condition is asked again in a later
    // frame, after the test has set it.
    t.run(3);
    EXPECT_EQ(out.size(), 2u);
    go = true;
    t.run(1);
    EXPECT_EQ(out, (Lines{"begin", "frame", "until"}));
    t.run(1);
    // Even a wait of zero seconds gives up the current frame: "until" came in the frame before.
    EXPECT_EQ(out.back(), "zero");
}

Routine inner(std::vector<std::string>& out) {
    out.push_back("inner 1");
    co_await WaitFrame{};
    out.push_back("inner 2");
}
Routine outer(std::vector<std::string>& out) {
    out.push_back("outer 1");
    // The awaited routine starts at once, so "inner 1" is logged before any frame has passed. When
    // it ends, this one continues in the same frame, without a further wait.
    co_await inner(out);
    out.push_back("outer 2");
}

TEST(Routine, AwaitedRoutineRunsToItsEndFirst) {
    Timed t;
    std::vector<std::string> out;
    t.r->startRoutine(outer(out));
    EXPECT_EQ(out, (Lines{"outer 1", "inner 1"}));
    t.run(1);
    EXPECT_EQ(out, (Lines{"outer 1", "inner 1", "inner 2", "outer 2"}));
}

// Lives inside the coroutine frame, so its destructor reports when that frame is destroyed. The
// value -1 cannot come from counting up from 0.
struct Alive {
    int* frames;
    ~Alive() { *frames = -1; }
};
// Has no end of its own, so only destroying its frame from outside can run the guard's destructor.
Routine forever(int& frames) {
    Alive guard{&frames};
    for (;;) {
        co_await WaitFrame{};
        ++frames;
    }
}

TEST(Routine, EndsWithItsSceneWithItsObjectAndWhenStopped) {
    struct Case {
        const char* what;
        // Ends the routine in one particular way; just one case needs the id, the others ignore
        // it.
        void (*end)(Timed&, RoutineId);
    };
    const Case cases[] = {
        {"scene load", [](Timed& t, RoutineId) { t.device.scenes().loadScene("Empty"); }},
        {"object destroyed", [](Timed& t, RoutineId) { t.device.scenes().destroy(t.r->gameObject()); }},
        {"stopped by id", [](Timed& t, RoutineId id) { t.r->stopRoutine(id); }},
        {"all stopped", [](Timed& t, RoutineId) { t.r->stopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timed t;
        int frames = 0;
        const RoutineId id = t.r->startRoutine(forever(frames));
        t.run(2);
        // Starting runs only as far as the first wait, and each frame then adds one, so two frames
        // give 2.
        EXPECT_EQ(frames, 2);
        c.end(t, id);
        // Extra frames after the end would expose a routine that is still being resumed: one more
        // step would turn -1 into 0.
        t.run(3);
        EXPECT_EQ(frames, -1);  // the frame was destroyed, no step after the end
    }
}

// A routine that stops itself from inside: its frame must outlive the call that stops it.
struct SelfStopper : Recorder {
    // Known only after startRoutine returns, and starting already runs the routine up to its first
    // wait. The wait at the top of run() therefore has to come before the id is used.
    RoutineId id = 0;
    Routine run() {
        co_await WaitFrame{};
        // The stop takes hold at the next co_await, so the note after it is still written and the
        // one behind the second wait is not.
        stopRoutine(id);
        note("after stop");
        co_await WaitFrame{};
        note("never");
    }
};

TEST(Routine, StoppingItselfEndsItAtItsNextWait) {
    Rig rig;
    auto& s = rig.device.scenes().create("S").add<SelfStopper>();
    s.recordUpdates = false;
    s.id = s.startRoutine(s.run());
    // One frame would reach the stop; the further frames give "never" the chance to appear if the
    // routine were resumed.
    rig.run(3);
    EXPECT_EQ(rig.events(), (Lines{"r awake", "r start", "after stop"}));
}

}  // namespace
}  // namespace platform::test
