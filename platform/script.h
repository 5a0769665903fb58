// Scripts: the components that hold the game's behaviour, with their lifecycle hooks, named
// operations, delayed and repeating calls, and routines.
#pragma once

#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/routine.h"

namespace platform {

// Frame order on a device (Device::step), fixed so that runs repeat exactly:
//   1. the clock advances by the frame time
//   2. callbacks posted by services run (Device::post), in posting order
//   3. input for the frame: key states, then touches on buttons (their listeners run)
//   4. start steps of scripts that have not started, in creation order
//   5. per-frame steps (update) of active, enabled scripts, in creation order
//   6. routines whose wait is over, in the order they began waiting
//   7. delayed and repeating calls that are due, in due-time order (ties: the order they were made)
//   8. tweens advance; a finished tween places its object on its last position, then calls its completion
//   9. trigger areas are checked; starts and ends of overlap are reported (see trigger.h)
//  10. objects marked for destruction are destroyed; a requested scene load replaces the scene:
//      every object not kept alive is destroyed, the scene's builder runs, then every new script's
//      creation step, then every new script's start step
class Script : public Component {
public:
    virtual const ClassInfo& classInfo() const = 0;

    // Lifecycle hooks. `awake` is the creation step, `start` the start step. Each runs once. A script
    // on a hidden object (itself or a parent) gets its creation step when the object is first shown,
    // and its start step once it is shown and enabled; update needs both too. A script added to a
    // running scene wakes inside add(), before the caller has set its fields.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    // The trigger area of this object began / stopped overlapping `other`'s (see trigger.h).
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onTriggerExit(SceneObject& /*other*/) {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}

    // Runs the named operation now. An unknown name logs a line naming it and the class.
    bool call(std::string_view op);
    // Runs `op` once after `delay` seconds. A second call with the same name adds a second pending call.
    void invoke(std::string_view op, float delay);
    // Runs `op` after `delay` seconds, then every `interval` seconds, until cancelled.
    void invokeRepeating(std::string_view op, float delay, float interval);
    // Cancels every pending call of `op` on this script (delayed and repeating).
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;

    // Starts a routine on this script: it runs at once up to its first wait.
    RoutineId startRoutine(Routine routine);
    // Starts the routine registered as operation `name`.
    bool startRoutine(std::string_view name) { return call(name); }
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    bool started() const { return started_; }

protected:
    Script() = default;

private:
    friend class Device;
    friend class SceneManager;
    bool awoken_ = false;
    bool started_ = false;
};

template <class T>
template <class R>
void ClassBuilder<T>::invokeMember(T& self, R (T::*fn)()) {
    if constexpr (std::is_same_v<R, Routine>)
        self.startRoutine((self.*fn)());
    else
        (self.*fn)();
}

}  // namespace platform
