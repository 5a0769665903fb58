// Scripts of the "EngineTest" scene: each engine facility, made visible through the trace.
#pragma once

#include <string>

#include "platform/device.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/script.h"

namespace platform {
class AudioSource;
class Text;
}  // namespace platform

namespace app {

// What the engine test keeps per device across scene loads (a shared object, inspectable as
// EngineTestCounters.FIELD).
struct EngineTestCounters {
    int sceneStarts = 0;    // starts of the EngineTest scene
    int removedCopies = 0;  // KeepAlive copies that removed themselves
    platform::ObjectId keeper = platform::kNoObject;

    static void describe(platform::ClassBuilder<EngineTestCounters>& b);
};
EngineTestCounters& engineTestCounters(platform::Device& device);

// The scene's controller: buttons, delayed and repeating calls, a routine, a tween, prefs, a sound,
// a vibration and a draw of the random source.
class EngineTestScript : public platform::Script {
    LUDO_SCRIPT(EngineTestScript)
public:
    static void describe(platform::ClassBuilder<EngineTestScript>& b);

    // Scene references.
    platform::SceneObject* mover = nullptr;
    platform::SceneObject* goal = nullptr;
    platform::AudioSource* beep = nullptr;
    platform::Text* statusText = nullptr;

    int presses = 0;
    int ticks = 0;
    int visits = 0;  // this device's visits of the scene, kept in the preference "EngineTestVisits"
    int lastRoll = 0;
    bool releaseRoutine = false;  // the routine's last wait holds until this is set
    bool tweenDone = false;
    std::string routineStage = "not started";
    float tweenTime = 1;  // seconds of the mover's trip

    // Process-wide: how often the scene's controller has started on this device.
    static int& loads();

    void awake() override;
    void start() override;

    void LogPress();
    void DelayedHello();
    void CancelledCall();
    void StartTicking();
    void Tick();
    void StopTicking();
    void StartTween();
    void TweenDone();
    void PlaySound();
    void Vibrate();
    void RollDie();
    void ReloadScene();
    platform::Routine Sequence();

private:
    void log(const std::string& line);
    void showStatus();
    platform::Rng randomNo;
};

// Logs the starts and ends of its trigger area's overlaps with the other object's name and tag.
class TriggerProbe : public platform::Script {
    LUDO_SCRIPT(TriggerProbe)
public:
    static void describe(platform::ClassBuilder<TriggerProbe>& b);

    int overlaps = 0;

    void onTriggerEnter(platform::SceneObject& other) override;
    void onTriggerExit(platform::SceneObject& other) override;
};

// The keep-alive rule of the long-lived objects: the first instance survives scene loads, a copy
// brought by a later load removes itself at once.
class KeepAliveProbe : public platform::Script {
    LUDO_SCRIPT(KeepAliveProbe)
public:
    static void describe(platform::ClassBuilder<KeepAliveProbe>& b);

    int bornInLoad = 0;  // EngineTestCounters.sceneStarts when this instance was made

    void awake() override;
};

}  // namespace app
