// Scripts: named operations run now or later, and the routines they start.
#include "platform/script.h"

#include <string>

#include "platform/detail/scheduler.h"
#include "platform/device.h"
#include "platform/log.h"

namespace platform {

namespace {
void logNoOp(const Script& s, std::string_view op) {
    s.device().log().error(s.classInfo().name + " has no operation \"" + std::string(op) + "\"");
}
}  // namespace

// True means the name was found and the operation ran; it says nothing about how the operation
// ended. An operation that returns a Routine is started as one by ClassBuilder::invokeMember, so
// call() then comes back at its first wait.
bool Script::call(std::string_view op) {
    const OpInfo* info = classInfo().op(op);
    if (!info) {
        logNoOp(*this, op);
        return false;
    }
    info->run(*this);
    return true;
}

void Script::invoke(std::string_view op, float delay) {
    // The name is looked up now, not when the call falls due, so a misspelt name is logged at the
    // place that made it, even when the object is already destroyed.
    const OpInfo* info = classInfo().op(op);
    if (!info) return logNoOp(*this, op);
    if (gameObject().destroyed()) return;
    device().scheduler().invoke(*this, *info, delay, 0, false);
}

void Script::invokeRepeating(std::string_view op, float delay, float interval) {
    const OpInfo* info = classInfo().op(op);
    if (!info) return logNoOp(*this, op);
    if (gameObject().destroyed()) return;
    // The last argument marks the call as repeating; invoke() passes false there with an interval
    // of 0.
    device().scheduler().invoke(*this, *info, delay, interval, true);
}

void Script::cancelInvoke(std::string_view op) { device().scheduler().cancel(*this, op, false); }
// The true flag asks for every operation of this script, so the name is left empty.
void Script::cancelInvoke() { device().scheduler().cancel(*this, {}, true); }
bool Script::isInvoking(std::string_view op) const { return device().scheduler().isInvoking(*this, op); }

RoutineId Script::startRoutine(Routine routine) { return device().scheduler().startRoutine(*this, routine.release()); }

void Script::stopRoutine(RoutineId id) { device().scheduler().stopRoutine(*this, id); }
void Script::stopAllRoutines() { device().scheduler().stopAllRoutines(*this); }

}  // namespace platform
