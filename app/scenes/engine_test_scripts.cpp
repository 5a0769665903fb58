// Behaviour of the "EngineTest" scene's scripts.
#include "app/scenes/engine_test_scripts.h"

#include "platform/audio.h"
#include "platform/device_services.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/value.h"
#include "platform/widgets.h"

namespace app {

namespace {
// Exercises the engine's timers, routines, tweens, triggers and scene reloads, leaving the results
// in the log and in fields registered by name. The controller's start records the load and
// launches the timed checks, while the other operations run when called. Script fields belong to
// one instance, so counts that must survive a reload are held in the device's globals, and the
// visit count in its preferences. The keep-alive probe shares those global counters with the
// controller and depends on awake running before start.
constexpr const char* kVisitsKey = "EngineTestVisits";

// Stored through the device instead of in a plain C++ static, so the count belongs to the device
// that loads() finds current.
struct EngineTestStatics {
    int loads = 0;
};
}  // namespace

void EngineTestCounters::describe(platform::ClassBuilder<EngineTestCounters>& b) {
    b.field("sceneStarts", &EngineTestCounters::sceneStarts).field("removedCopies", &EngineTestCounters::removedCopies);
}

EngineTestCounters& engineTestCounters(platform::Device& device) { return device.global<EngineTestCounters>(); }

LUDO_REGISTER_SHARED(EngineTestCounters, engineTestCounters)

// ---- EngineTestScript -------------------------------------------------------------------------

void EngineTestScript::describe(platform::ClassBuilder<EngineTestScript>& b) {
    // The operation names are the strings passed to invoke, startRoutine and the tween's
    // oncomplete further down, so a rename here has to be made there too.
    b.field("mover", &EngineTestScript::mover)
        .field("goal", &EngineTestScript::goal)
        .field("beep", &EngineTestScript::beep)
        .field("statusText", &EngineTestScript::statusText)
        .field("presses", &EngineTestScript::presses)
        .field("ticks", &EngineTestScript::ticks)
        .field("visits", &EngineTestScript::visits)
        .field("lastRoll", &EngineTestScript::lastRoll)
        .field("releaseRoutine", &EngineTestScript::releaseRoutine)
        .field("tweenDone", &EngineTestScript::tweenDone)
        .field("routineStage", &EngineTestScript::routineStage)
        .field("tweenTime", &EngineTestScript::tweenTime)
        .staticField("loads", &EngineTestScript::loads)
        .op("LogPress", &EngineTestScript::LogPress)
        .op("DelayedHello", &EngineTestScript::DelayedHello)
        .op("CancelledCall", &EngineTestScript::CancelledCall)
        .op("StartTicking", &EngineTestScript::StartTicking)
        .op("Tick", &EngineTestScript::Tick)
        .op("StopTicking", &EngineTestScript::StopTicking)
        .op("StartTween", &EngineTestScript::StartTween)
        .op("TweenDone", &EngineTestScript::TweenDone)
        .op("PlaySound", &EngineTestScript::PlaySound)
        .op("Vibrate", &EngineTestScript::Vibrate)
        .op("RollDie", &EngineTestScript::RollDie)
        .op("ReloadScene", &EngineTestScript::ReloadScene)
        .op("Sequence", &EngineTestScript::Sequence);
}

LUDO_REGISTER_SCRIPT(EngineTestScript)

int& EngineTestScript::loads() { return platform::Device::current().global<EngineTestStatics>().loads; }

void EngineTestScript::log(const std::string& line) { device().log().info(line); }

void EngineTestScript::showStatus() {
    if (statusText)
        statusText->text = "presses " + std::to_string(presses) + ", ticks " + std::to_string(ticks) + ", roll " +
                           std::to_string(lastRoll);
}

void EngineTestScript::awake() { randomNo = platform::Rng(device()); }

void EngineTestScript::start() {
    ++loads();
    // Must stay in start: KeepAliveProbe's awake reads this counter earlier in the same load and
    // adds one to get the load's number.
    ++engineTestCounters(device()).sceneStarts;
    platform::Prefs& prefs = device().prefs();
    visits = prefs.getInt(kVisitsKey) + 1;
    prefs.setInt(kVisitsKey, visits);
    log("visit " + std::to_string(visits) + ", load " + std::to_string(loads()));

    invoke("DelayedHello", 0.5f);
    // A call cancelled before it is due never runs.
    invoke("CancelledCall", 0.25f);
    cancelInvoke("CancelledCall");
    log(std::string("CancelledCall pending: ") + (isInvoking("CancelledCall") ? "yes" : "no"));

    startRoutine("Sequence");
    showStatus();
}

void EngineTestScript::LogPress() {
    ++presses;
    log("pressed LogPress " + std::to_string(presses));
    showStatus();
}

void EngineTestScript::DelayedHello() { log("delayed hello at frame " + std::to_string(device().time().frameCount())); }

void EngineTestScript::CancelledCall() { log("CancelledCall ran although it was cancelled"); }

void EngineTestScript::StartTicking() {
    // Without this check a second press would schedule another repeating call beside the first.
    if (isInvoking("Tick")) {
        log("already ticking");
        return;
    }
    log("ticking every second");
    // The first tick comes after one second, not at once.
    invokeRepeating("Tick", 1, 1);
}

void EngineTestScript::Tick() {
    ++ticks;
    log("tick " + std::to_string(ticks) + " at frame " + std::to_string(device().time().frameCount()));
    showStatus();
}

void EngineTestScript::StopTicking() {
    // The count is not reset, so ticking that is started again carries on from the old number.
    cancelInvoke("Tick");
    log("ticking stopped after " + std::to_string(ticks) + " ticks");
}

void EngineTestScript::StartTween() {
    if (!mover || !goal) return;
    // Cleared before the tween starts, so a true value seen later belongs to this run and not to
    // an earlier one.
    tweenDone = false;
    const platform::Vec3 over = goal->position();
    // The path goes through the goal and ends 340 units further along x: a goal at x = 400 gives
    // an end at x = 740.
    const platform::Vec3 beyond{over.x + 340, over.y, over.z};
    log("tween starts");
    // The callback is aimed at this script's object because TweenDone is defined here, while the
    // object being moved is mover.
    device().tweens().moveTo(*mover, {{"path", platform::ValueList{over, beyond}},
                                      {"time", tweenTime},
                                      {"easetype", "linear"},
                                      {"oncomplete", "TweenDone"},
                                      {"oncompletetarget", &gameObject()}});
}

void EngineTestScript::TweenDone() {
    tweenDone = true;
    // A mover that is null by now is logged as the zero vector.
    log("tween done at " + platform::formatValue(mover ? mover->position() : platform::Vec3{}));
}

void EngineTestScript::PlaySound() {
    if (beep) beep->play();
}

void EngineTestScript::Vibrate() { device().services().vibrate(); }

void EngineTestScript::RollDie() {
    lastRoll = randomNo.range(1, 7);
    log("rolled " + std::to_string(lastRoll));
    showStatus();
}

void EngineTestScript::ReloadScene() {
    log("reloading");
    // The new scene's controller runs start again, which raises visits, loads and sceneStarts by
    // one each.
    device().scenes().loadScene("EngineTest");
}

platform::Routine EngineTestScript::Sequence() {
    // Captures this, so the script has to exist for as long as the routine can resume.
    auto frame = [this] { return std::to_string(device().time().frameCount()); };
    // The stage is set before each wait, so reading the field shows which wait the routine has
    // reached.
    routineStage = "begun";
    log("routine begins at frame " + frame());
    co_await platform::WaitSeconds{1};
    routineStage = "waited";
    log("routine waited 1 s, at frame " + frame());
    co_await platform::WaitFrame{};
    routineStage = "waiting for release";
    log("routine one frame later, at frame " + frame());
    // The condition reads the field whenever it is tested, so the routine stays in this stage
    // until releaseRoutine is true, and a flag raised beforehand also counts.
    co_await platform::WaitUntil{[this] { return releaseRoutine; }};
    routineStage = "done";
    log("routine released at frame " + frame());
}

// ---- TriggerProbe -----------------------------------------------------------------------------

void TriggerProbe::describe(platform::ClassBuilder<TriggerProbe>& b) { b.field("overlaps", &TriggerProbe::overlaps); }

LUDO_REGISTER_SCRIPT(TriggerProbe)

void TriggerProbe::onTriggerEnter(platform::SceneObject& other) {
    // A current number, not a total: entering two objects and leaving one gives 1.
    ++overlaps;
    device().log().info(gameObject().name() + " enter " + other.name() + " tag=" + other.tag());
}

void TriggerProbe::onTriggerExit(platform::SceneObject& other) {
    --overlaps;
    device().log().info(gameObject().name() + " exit " + other.name() + " tag=" + other.tag());
}

// ---- KeepAliveProbe ---------------------------------------------------------------------------

void KeepAliveProbe::describe(platform::ClassBuilder<KeepAliveProbe>& b) {
    b.field("bornInLoad", &KeepAliveProbe::bornInLoad);
}

LUDO_REGISTER_SCRIPT(KeepAliveProbe)

void KeepAliveProbe::awake() {
    EngineTestCounters& counters = engineTestCounters(device());
    platform::SceneManager& scenes = device().scenes();
    // sceneStarts counts the controller's starts, which come after every awake of the scene.
    bornInLoad = counters.sceneStarts + 1;
    // The keeper is found by its id, not through a stored pointer, so one that no longer exists is
    // simply not found and the present object takes over. In the first load no keeper is found and
    // this object stays with bornInLoad 1; in the second, the copy gets 2, finds the first and
    // goes.
    if (platform::SceneObject* keeper = scenes.findById(counters.keeper); keeper && keeper != &gameObject()) {
        ++counters.removedCopies;
        device().log().info("KeepAlive copy removes itself");
        scenes.destroy(gameObject());
        // Returning here keeps the copy from registering itself as keeper just as it is being
        // destroyed.
        return;
    }
    // Recorded in the device-wide counters so that the copy made by the next load can find this
    // object.
    counters.keeper = gameObject().id();
    scenes.keepAlive(gameObject());
    device().log().info("KeepAlive kept");
}

}  // namespace app
