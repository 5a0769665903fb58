// Scene loads at the end of the frame, the order of creation and start steps, kept objects and destruction.
#include <gtest/gtest.h>

#include <memory>

#include "platform/answer.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "tests/platform/fixture.h"

namespace platform::test {
namespace {

using Lines = std::vector<std::string>;

// The first instance keeps itself alive; a copy brought by a later scene removes itself.
class Keeper : public Script {
    LUDO_SCRIPT(Keeper)
public:
    static void describe(ClassBuilder<Keeper>&) {}
    // Held in device().global<State>(), so each device has its own instance. A new Rig therefore
    // starts with a null pointer, and the first Keeper of every test run can claim it.
    struct State {
        Keeper* instance = nullptr;
    };
    // Picks which hook runs check(), and so whether a copy goes in its creation step or its start
    // step. The scene builder sets it after add(), which works because no hook runs until the
    // builder has returned.
    bool inStart = false;
    void awake() override {
        if (!inStart) check();
    }
    void start() override {
        if (inStart) check();
    }
    void check() {
        // The first Keeper to arrive finds a null instance, claims it and keeps its object across
        // loads. A later one finds another Keeper there and destroys its own object.
        auto& s = device().global<State>();
        if (s.instance && s.instance != this) {
            Recorder::note("copy removed");
            // This takes the whole object with its children, so the copy's "Child" goes too. The
            // return that follows matters: falling through would make the doomed copy the instance
            // and mark it to be kept.
            device().scenes().destroy(gameObject());
            return;
        }
        s.instance = this;
        device().scenes().keepAlive(gameObject());
    }
};
LUDO_REGISTER_SCRIPT(Keeper)

Recorder& addRecorder(SceneObject& o, std::string tag) {
    // Outside a scene builder, add() runs awake before returning, so that line is recorded under
    // the default tag "r" and only later ones carry the given tag. Inside a builder awake waits,
    // and the tag is already set when it runs.
    auto& r = o.add<Recorder>();
    r.tagName = std::move(tag);
    // Keeps the per-frame lines out of the log, so tests can compare exact lists however many
    // frames they step. A test that needs updates turns this back on.
    r.recordUpdates = false;
    return r;
}

TEST(SceneLoad, HappensAtTheEndOfTheFrameAndReplacesTheScene) {
    Rig rig;
    auto& sm = rig.device.scenes();
    sm.registerScene("A", [](Device& d) { addRecorder(d.scenes().create("InA"), "a"); });
    sm.registerScene("B", [](Device& d) { addRecorder(d.scenes().create("InB"), "b"); });
    sm.loadScene("A");
    // loadScene only leaves a request: there is no active scene and no object from the builder
    // until a step ends.
    EXPECT_EQ(sm.activeSceneName(), "");
    EXPECT_EQ(sm.find("InA"), nullptr);
    rig.device.step(0.1f);
    ASSERT_NE(sm.find("InA"), nullptr);

    // Requested during a frame, the old scene keeps running until that frame's end.
    sm.loadScene("B");
    EXPECT_NE(sm.find("InA"), nullptr);
    rig.device.step(0.1f);
    EXPECT_EQ(sm.find("InA"), nullptr);
    EXPECT_NE(sm.find("InB"), nullptr);
    // The old scene is destroyed before the new one wakes, and awake and start of the new scene
    // both run within the step that loads it.
    EXPECT_EQ(rig.events(), (Lines{"a awake", "a start", "a destroy", "b awake", "b start"}));
    EXPECT_EQ(rig.trace, (Lines{"scene: A", "scene: B"}));
}

TEST(SceneLoad, LaterRequestInTheSameFrameWinsAndUnknownNamesChangeNothing) {
    Rig rig;
    auto& sm = rig.device.scenes();
    sm.registerScene("A", [](Device& d) { d.scenes().create("InA"); });
    sm.registerScene("B", [](Device& d) { d.scenes().create("InB"); });
    sm.loadScene("A");
    sm.loadScene("Nowhere");
    // The last valid request replaces the first, so A's builder never runs and the trace has no
    // "scene: A". The unknown name leaves just its log line, written ahead of the load because it
    // is turned down at the call.
    sm.loadScene("B");
    rig.device.step(0.1f);
    EXPECT_EQ(sm.activeSceneName(), "B");
    EXPECT_EQ(rig.trace, (Lines{"log: Scene \"Nowhere\" is not registered; the load is ignored", "scene: B"}));
}

TEST(SceneLoad, EveryCreationStepRunsBeforeAnyStartStep) {
    Rig rig;
    rig.device.scenes().registerScene("A", [](Device& d) {
        auto& one = d.scenes().create("One");
        addRecorder(one, "1");
        addRecorder(d.scenes().create("Two", &one), "2");
        // Nothing runs while the builder is still making the scene.
        EXPECT_TRUE(Recorder::sink()->empty());
    });
    rig.device.scenes().loadScene("A");
    rig.device.step(0.1f);
    // Creation steps run over the whole scene first, parent before child here, and start steps
    // follow in the same order. A start hook can therefore count on every other active object of
    // its scene having woken.
    EXPECT_EQ(rig.events(), (Lines{"1 awake", "2 awake", "1 start", "2 start"}));
}

TEST(SceneLoad, KeptObjectSurvivesAndItsCopyRemovesItself) {
    for (bool inStart : {false, true}) {
        SCOPED_TRACE(inStart ? "copy removed in its start step" : "copy removed in its creation step");
        Rig rig;
        auto& sm = rig.device.scenes();
        auto build = [inStart](Device& d) {
            auto& k = d.scenes().create("Holder");
            k.add<Keeper>().inStart = inStart;
            d.scenes().create("Child", &k);
            d.scenes().create("Plain");
        };
        sm.registerScene("A", build);
        sm.registerScene("B", build);
        sm.loadScene("A");
        rig.device.step(0.1f);
        // The address is kept to compare after the second load: finding some object named "Holder"
        // would not tell the survivor from the new copy.
        SceneObject* first = sm.find("Holder");
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->keptAlive());
        sm.loadScene("B");
        rig.device.step(0.1f);
        std::vector<Keeper*> keepers;
        sm.findObjectsOfType(keepers, true);
        ASSERT_EQ(keepers.size(), 1u);
        EXPECT_EQ(&keepers[0]->gameObject(), first);
        EXPECT_EQ(sm.find("Holder"), first);
        EXPECT_EQ(first->findChild("Child") != nullptr, true);
        // One line for two loads: the first Keeper claims the instance silently, and only the one
        // built by scene B finds it taken.
        EXPECT_EQ(rig.events(), (Lines{"copy removed"}));
        // Kept roots come first in drawing order, the new scene's after them.
        ASSERT_EQ(sm.roots().size(), 2u);
        // Two roots remain out of the possible four: A's "Plain" went with its scene and B's
        // "Holder" removed itself, which leaves the kept "Holder" and B's "Plain".
        EXPECT_EQ(sm.roots()[0], first);
        EXPECT_EQ(sm.roots()[1]->name(), "Plain");
    }
}

TEST(Lifecycle, ObjectsMadeWhileRunningWakeAtOnceAndStartNextFrame) {
    Rig rig;
    rig.device.scenes().registerScene("A", [](Device&) {});
    rig.device.scenes().loadScene("A");
    // The empty scene is loaded first so that the object below is made between frames, not by a
    // builder, where its awake would wait.
    rig.device.step(0.1f);
    // The creation step runs inside add(), before the caller sets any field.
    auto& r = rig.device.scenes().create("Late").add<Recorder>();
    EXPECT_EQ(rig.events(), (Lines{"r awake"}));
    r.tagName = "late";
    rig.device.step(0.1f);
    // The start step comes just before the first update, in the same frame, and by then the
    // caller's tag is in place.
    EXPECT_EQ(rig.events(), (Lines{"r awake", "late start", "late update"}));
}

TEST(Lifecycle, HiddenObjectWakesWhenFirstShownAndDisabledScriptsDoNotStep) {
    Rig rig;
    auto& sm = rig.device.scenes();
    Recorder* hidden = nullptr;
    Recorder* disabled = nullptr;
    sm.registerScene("A", [&](Device& d) {
        auto& panel = d.scenes().create("Panel");
        // Hidden before the child is made, so "Inner" is never active in the hierarchy and its
        // awake stays pending.
        panel.setActive(false);
        hidden = &d.scenes().create("Inner", &panel).add<Recorder>();
        hidden->tagName = "hidden";
        disabled = &d.scenes().create("Off").add<Recorder>();
        disabled->tagName = "off";
        // Disabling a script differs from hiding its object: awake still runs, but start and
        // update do not. That is why "off awake" is the only line after two frames.
        disabled->setEnabled(false);
    });
    sm.loadScene("A");
    rig.run(2);
    EXPECT_EQ(rig.events(), (Lines{"off awake"}));
    // The plain find() skips inactive objects, so the panel needs the other lookup here. Showing
    // it wakes "Inner" inside the setActive call, while start and update wait for the next step.
    sm.findIncludingInactive("Panel")->setActive(true);
    EXPECT_EQ(rig.events(), (Lines{"off awake", "hidden awake"}));
    rig.device.step(0.1f);
    EXPECT_EQ(rig.events(), (Lines{"off awake", "hidden awake", "hidden start", "hidden update"}));
    rig.events().clear();
    sm.find("Panel")->setActive(false);
    rig.device.step(0.1f);
    EXPECT_TRUE(rig.events().empty());  // inactive: no per-frame step
}

TEST(Lifecycle, DestroyedObjectIsGoneAtOnceForLookupsAndHearsNothingMore) {
    Rig rig;
    auto& sm = rig.device.scenes();
    sm.registerScene("A", [](Device& d) {
        auto& parent = d.scenes().create("Parent");
        // Updates are recorded here on purpose: if a destroyed script were still stepped, an extra
        // "update" line would break the exact list below.
        addRecorder(parent, "p").recordUpdates = true;
        addRecorder(d.scenes().create("Kid", &parent), "k").recordUpdates = true;
        d.scenes().create("Other");
    });
    sm.loadScene("A");
    rig.device.step(0.1f);
    rig.events().clear();
    SceneObject* parent = sm.find("Parent");
    // The id is read before the destroy, since afterwards the lookup by name no longer gives an
    // object to ask.
    const ObjectId kidId = sm.find("Kid")->id();
    // Destroying the parent marks the child as well. No step has run when the lookups below are
    // made, so they must already pass over marked objects.
    sm.destroy(*parent);
    EXPECT_EQ(sm.find("Parent"), nullptr);
    EXPECT_EQ(sm.find("Kid"), nullptr);
    EXPECT_EQ(sm.findById(kidId), nullptr);
    EXPECT_EQ(sm.findObjectOfType<Recorder>(), nullptr);
    rig.device.step(0.1f);
    // The destroy hooks run parent first, with no update in between. The second step then adds
    // nothing, which shows that each hook runs once.
    EXPECT_EQ(rig.events(), (Lines{"p destroy", "k destroy"}));
    rig.device.step(0.1f);
    EXPECT_EQ(rig.events().size(), 2u);
    ASSERT_EQ(sm.objects().size(), 1u);
    EXPECT_EQ(sm.objects()[0]->name(), "Other");
}

TEST(Hierarchy, ActivityCountsParentsAndTransformsCompose) {
    Rig rig;
    auto& sm = rig.device.scenes();
    auto& root = sm.create("Root");
    auto& kid = sm.create("Kid", &root);
    root.setLocalPosition({100, 200, 0});
    root.setLocalScale({2, 2, 1});
    kid.setLocalPosition({10, -5, 0});
    // The parent's scale applies to the local offset before its position is added: x = 100 + 10 ×
    // 2 = 120, y = 200 - 5 × 2 = 190.
    EXPECT_EQ(kid.position(), Vec3(120, 190, 0));
    EXPECT_EQ(kid.lossyScale(), Vec3(2, 2, 1));
    kid.setPosition({100, 100, 0});
    // Setting a world position solves the same sum backwards: x = (100 - 100) / 2 = 0, y = (100 -
    // 200) / 2 = -50.
    EXPECT_EQ(kid.localPosition(), Vec3(0, -50, 0));
    kid.setSize({10, 20});
    const Rect r = kid.worldRect();
    // The 10 × 20 size doubles to 20 × 40, and the rectangle is centred on the position: left edge
    // x = 100 - 20 / 2 = 90.
    EXPECT_FLOAT_EQ(r.x, 90);
    EXPECT_FLOAT_EQ(r.w, 20);
    EXPECT_FLOAT_EQ(r.h, 40);

    root.setActive(false);
    // Hiding the parent leaves the child's own flag alone; only its activity in the hierarchy
    // changes. Lookups by name go by the latter, while findChild ignores activity.
    EXPECT_TRUE(kid.activeSelf());
    EXPECT_FALSE(kid.activeInHierarchy());
    EXPECT_EQ(sm.find("Kid"), nullptr);
    EXPECT_EQ(sm.findIncludingInactive("Kid"), &kid);
    EXPECT_EQ(root.findChild("Kid"), &kid);

    // Moving under a descendant would make a loop: refused with a log line.
    root.setActive(true);
    root.setParent(&kid);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(rig.trace.size(), 1u);
}

TEST(Hierarchy, SiblingIndexMovesAndClamps) {
    Rig rig;
    auto& sm = rig.device.scenes();
    auto& p = sm.create("P");
    for (const char* n : {"a", "b", "c", "d"}) sm.create(n, &p);
    auto names = [&] {
        std::string s;
        for (SceneObject* c : p.children()) s += c->name();
        return s;
    };
    struct Case {
        const char* child;
        int index;
        const char* expect;
    };
    // The cases build on each other, so their order matters. The child is taken out first and the
    // index counts in what is left: "abcd" without a is "bcd", and a at 2 gives "bcad". Then 99
    // clamps to the end ("dca" becomes "dcab") and -3 to the front ("dcb" becomes "adcb").
    for (const Case& c : {Case{"a", 2, "bcad"}, Case{"d", 0, "dbca"}, Case{"b", 99, "dcab"}, Case{"a", -3, "adcb"}}) {
        p.findChild(c.child)->setSiblingIndex(c.index);
        EXPECT_EQ(names(), c.expect) << c.child << " to " << c.index;
    }
    p.findChild("a")->setAsLastSibling();
    EXPECT_EQ(names(), "dcba");
    EXPECT_EQ(p.findChild("b")->siblingIndex(), 2);
}

TEST(Lookup, ByTagAndClassSkipDestroyedOnes) {
    Rig rig;
    auto& sm = rig.device.scenes();
    auto& a = sm.create("A");
    a.setTag("RED");
    auto& b = sm.create("B");
    b.setTag("RED");
    b.add<Recorder>();
    sm.create("C").add<Recorder>();
    std::vector<SceneObject*> red;
    sm.findWithTag("RED", red);
    EXPECT_EQ(red, (std::vector<SceneObject*>{&a, &b}));
    // With two matches the earlier created object wins, so B is returned before C.
    EXPECT_EQ(&sm.findObjectOfType<Recorder>()->gameObject(), &b);
    sm.destroy(b);
    // Emptied by hand so that the check holds whether findWithTag appends to the list or replaces
    // it. No step has run since the destroy, so B is still only marked.
    red.clear();
    sm.findWithTag("RED", red);
    EXPECT_EQ(red, (std::vector<SceneObject*>{&a}));
    EXPECT_EQ(sm.findObjectOfType<Recorder>()->gameObject().name(), "C");
}

TEST(Devices, AreIndependentAndCurrentFollowsTheStep) {
    // Globals are looked up by type within one device, so the same type gives each device a
    // separate, freshly built value.
    struct Counter {
        int n = 0;
    };
    DeviceConfig c;
    c.seed = 1;
    Device one(c);
    Device two(c);
    one.global<Counter>().n = 5;
    EXPECT_EQ(two.global<Counter>().n, 0);
    {
        // Scopes nest like a stack: each makes its device current and puts the previous one back
        // when it ends.
        DeviceScope scope(two);
        EXPECT_EQ(&Device::current(), &two);
        {
            DeviceScope inner(one);
            EXPECT_EQ(&Device::current(), &one);
        }
        EXPECT_EQ(&Device::current(), &two);
        one.step(0.1f);  // a step restores the device that was current
        EXPECT_EQ(&Device::current(), &two);
    }
    // Same seed, same draws; drawing on one does not move the other.
    EXPECT_EQ(one.random().range(0, 1000000), two.random().range(0, 1000000));
    // Only the first device was stepped, so frame counts are separate too. That empty step drew no
    // random numbers, which is why the draws above still match.
    EXPECT_EQ(one.time().frameCount(), 1u);
    EXPECT_EQ(two.time().frameCount(), 0u);
}

TEST(Devices, PostedCallbacksRunAtTheStartOfTheNextFrameInOrder) {
    Rig rig;
    std::vector<int> seen;
    rig.device.post([&] {
        seen.push_back(1);
        // A callback posted while the queue is being run goes to the next frame, so one that keeps
        // posting itself cannot hold up the current frame.
        rig.device.post([&] { seen.push_back(3); });  // waits for the frame after
    });
    rig.device.post([&] { seen.push_back(2); });
    EXPECT_TRUE(seen.empty());
    rig.device.step(0.1f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    rig.device.step(0.1f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(Devices, PauseAndFocusReachAwakeScripts) {
    struct Listener : Recorder {
        void onApplicationPause(bool p) override { note(p ? "paused" : "resumed"); }
        void onApplicationFocus(bool f) override { note(f ? "focus" : "blur"); }
    };
    Rig rig;
    auto& o = rig.device.scenes().create("L");
    // add() wakes the script at once, which is what makes it eligible for these hooks. The awake
    // line this records is cleared before the checks.
    o.add<Listener>().recordUpdates = false;
    rig.events().clear();
    rig.device.setApplicationPaused(true);
    rig.device.setApplicationFocus(false);
    // Pause and focus are separate states: resuming does not bring focus back, so no "focus" line
    // is expected. No frame is stepped either, so the hooks run inside the setters, even before
    // the script's start.
    rig.device.setApplicationPaused(false);
    EXPECT_TRUE(!rig.device.applicationPaused());
    EXPECT_EQ(rig.events(), (Lines{"paused", "blur", "resumed"}));
}

// Targets: a device torn down without its objects' destroy steps (listeners left registered),
// kept-alive objects forgotten, and handles or scopes that still reach the gone device.
TEST(Teardown, EveryObjectRunsItsDestroyStepAndEveryHandleEmpties) {
    std::vector<std::string> log;
    // This test destroys its device midway, so it works without a Rig and points the recorder at
    // its own list. The sink has to be cleared at the end, because the list is a local and the
    // pointer is static.
    Recorder::sink() = &log;
    auto device = std::make_unique<Device>(DeviceConfig{});
    Device* other = nullptr;
    auto otherDevice = std::make_unique<Device>(DeviceConfig{});
    other = otherDevice.get();
    // Declared outside the devices' scene so that they outlive the objects and can be asked about
    // them after the device is gone.
    Handle<SceneObject> object, kept;
    Handle<Recorder> script;
    device->scenes().registerScene("S", [&](Device& d) {
        SceneObject& o = d.scenes().create("Plain");
        script = &addRecorder(o, "plain");
        object = o;
        SceneObject& k = d.scenes().create("Kept");
        addRecorder(k, "kept");
        d.scenes().keepAlive(k);
        kept = k;
        SceneObject& hidden = d.scenes().create("Hidden");
        hidden.setActive(false);
        addRecorder(hidden, "hidden");  // never woken: nothing to end
    });
    device->scenes().loadScene("S");
    device->step(0.1f);
    ASSERT_TRUE(object && kept && script);
    EXPECT_EQ(script->gameObject().name(), "Plain");
    // Drops the awake and start lines, leaving only what the teardown itself records.
    log.clear();
    {
        // The device is destroyed while the outer scope still refers to it and the inner one has
        // the other device current. When the inner scope ends it must not bring the gone device
        // back, so nothing is current after the block.
        DeviceScope outer(*device);
        DeviceScope inner(*other);
        device.reset();
        EXPECT_EQ(&Device::current(), other);
    }
    EXPECT_EQ(Device::currentOrNull(), nullptr) << "a scope restored a device that had gone";
    // Being kept alive protects an object from scene loads, not from the end of its device. The
    // hidden script never woke, so it gets no destroy step.
    EXPECT_EQ(log, (Lines{"plain destroy", "kept destroy"}));
    EXPECT_FALSE(object);
    EXPECT_FALSE(kept);
    EXPECT_EQ(script.get(), nullptr);
    Recorder::sink() = nullptr;
}

TEST(Handles, EmptyFromTheMomentTheObjectIsDestroyedAndPrintAsNone) {
    Rig rig;
    SceneObject& o = rig.device.scenes().create("Target");
    Recorder& r = addRecorder(o, "t");
    // A handle can be made from a reference or, as on the next line, from a pointer.
    const Handle<SceneObject> h = o;
    const Handle<Recorder> hr = &r;
    Handle<SceneObject> none;
    EXPECT_EQ(h.get(), &o);
    EXPECT_EQ(hr.get(), &r);
    EXPECT_EQ(h.id(), o.id());
    EXPECT_FALSE(none);
    // A handle to a script prints the name of the object it sits on, in quotes, and not the
    // script's class.
    EXPECT_EQ(formatValue(FieldTraits<Handle<Recorder>>::get(hr)), "\"Target\"");
    rig.device.scenes().destroy(o);
    EXPECT_EQ(h.get(), nullptr) << "marked for destruction counts as gone";
    EXPECT_EQ(hr.get(), nullptr);
    // The frame takes the object from marked to really removed, so the print below covers a handle
    // whose target no longer exists.
    rig.run(1);
    EXPECT_EQ(formatValue(FieldTraits<Handle<Recorder>>::get(hr)), "none");
}

// Service answers bound to a script: delivered while it lives, dropped once it is marked or gone,
// and the answer's arguments reach it in either form of the bound function.
TEST(BoundAnswers, RunOnlyWhileTheScriptLives) {
    Rig rig;
    SceneObject& o = rig.device.scenes().create("Asker");
    Recorder& r = addRecorder(o, "a");
    std::vector<std::string> heard;
    // The two forms differ in the first parameter: this function takes just the answer's
    // arguments, the next one also receives the script itself, so it need not capture a reference
    // that could dangle.
    auto plain = boundTo(r, [&heard](int n, const std::string& s) { heard.push_back(std::to_string(n) + s); });
    auto withScript =
        boundTo(r, [&heard](Recorder& self, int n) { heard.push_back(self.tagName + std::to_string(n)); });
    std::function<void(int, const std::string&)> asStored = plain;  // as a service keeps it
    asStored(1, "x");
    withScript(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"1x", "a2"}));
    // From here the script is only marked, and both forms must already stay silent. The frame run
    // further down removes it, and the last call covers that second stage.
    rig.device.scenes().destroy(o);
    asStored(3, "late");
    withScript(4);
    rig.run(1);
    asStored(5, "gone");
    EXPECT_EQ(heard, (std::vector<std::string>{"1x", "a2"})) << "an answer reached a script that had gone";
}

}  // namespace
}  // namespace platform::test
