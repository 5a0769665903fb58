// Delayed and repeating named calls, and the routines of scripts, stepped by the device's frames.
#include "platform/detail/scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/device.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/time.h"

namespace platform {

namespace {
// Float frame times add up with rounding; a wait this close to its end counts as over.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::Scheduler(Device& device) : device_(device) {
    calls_.reserve(64);
    routines_.reserve(64);
    order_.reserve(64);
}

Scheduler::~Scheduler() { clear(); }

// The delay becomes an absolute due time: at time 10, a delay of 0.5 gives 10.5, and a negative
// delay counts as 0. The object's id is kept beside the script pointer so that runDueCalls can
// check the owner before touching the script. The entry holds only a pointer to `op`, which must
// outlive the call.
void Scheduler::invoke(Script& script, const OpInfo& op, float delay, float interval, bool repeating) {
    const double now = device_.time().time();
    calls_.push_back(
        {now + std::max(0.0f, delay), callSeq_++, &script, script.gameObject().id(), &op, interval, repeating, true});
}

void Scheduler::cancel(const Script& script, std::string_view op, bool all) {
    for (auto& c : calls_)
        if (c.live && c.script == &script && (all || c.op->name == op)) c.live = false;
    // While calls are running, cancelled entries are only flagged, because runDueCalls holds
    // indices into calls_ that an erase would shift.
    if (callDepth_ == 0) compactCalls();
}

// An empty `op` asks whether the script has any pending call at all.
bool Scheduler::isInvoking(const Script& script, std::string_view op) const {
    for (const auto& c : calls_)
        if (c.live && c.script == &script && (op.empty() || c.op->name == op)) return true;
    return false;
}

std::size_t Scheduler::pendingCalls() const {
    std::size_t n = 0;
    for (const auto& c : calls_) n += c.live;
    return n;
}

void Scheduler::runDueCalls() {
    const double now = device_.time().time();
    const uint64_t madeBefore = callSeq_;  // calls made while this step runs wait for the next frame
    order_.clear();
    // Indices, not pointers: a call that adds another may reallocate calls_.
    for (std::size_t i = 0; i < calls_.size(); ++i)
        if (calls_[i].live && calls_[i].due <= now + kTimeSlack) order_.push_back(static_cast<uint32_t>(i));
    if (order_.empty()) return;
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        const Call& x = calls_[a];
        const Call& y = calls_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    ++callDepth_;
    SceneManager& scenes = device_.scenes();
    // order_ is not touched by the calls themselves (routines use it only in their own step).
    [[maybe_unused]] const std::size_t due = order_.size();
    for (std::size_t k = 0; k < order_.size(); ++k) {
        assert(order_.size() == due && "a call changed the list of due calls");
        const std::size_t i = order_[k];
        assert(i < calls_.size() && "a due call is found before it is used");
        // An earlier call of this same step may have cancelled this one.
        if (!calls_[i].live || calls_[i].seq >= madeBefore) continue;
        Call& c = calls_[i];
        if (!scenes.findById(c.object)) {
            c.live = false;  // its object has gone: dropped quietly
            continue;
        }
        // The next due time counts from the last one, not from now, so late frames cause no drift:
        // due 2.0 with interval 0.5, run at 2.016, is next due at 2.5. After a long frame the
        // missed repeats catch up one per frame. A single call is already dead when it runs, so it
        // may schedule itself again.
        if (c.repeating)
            c.due += c.interval > 0 ? c.interval : 0.0;
        else
            c.live = false;
        // Twice the slack puts the due time just past the limit of now + 1e-6, so the call waits
        // until device time has moved on.
        if (c.repeating && c.interval <= 0) c.due = now + kTimeSlack * 2;  // at most once a frame
        Script* s = c.script;
        const OpInfo* op = c.op;
        op->run(*s);  // may add calls: `c` is not used after this
    }
    --callDepth_;
    compactCalls();
}

void Scheduler::compactCalls() {
    if (callDepth_ == 0) std::erase_if(calls_, [](const Call& c) { return !c.live; });
}

// Takes ownership of the frame and runs it to its first wait before returning. The id is returned
// even if the routine has already finished by then.
RoutineId Scheduler::startRoutine(Script& script, Routine::Handle handle) {
    if (!handle) return 0;
    if (script.gameObject().destroyed()) {
        handle.destroy();
        return 0;
    }
    const RoutineId id = ++lastRoutine_;
    routines_.push_back({id, &script, script.gameObject().id(), handle, 0, 0, false, false});
    drive(routines_.size() - 1);
    if (routineDepth_ == 0) compactRoutines();
    return id;
}

// Frees the innermost frame first, then each awaiting parent. The parent link is read before the
// destroy because it lives in the frame being freed.
void Scheduler::destroyChain(Entry& e) {
    Routine::Handle h = e.leaf;
    while (h) {
        Routine::Handle parent = h.promise().parent;
        h.destroy();
        h = parent;
    }
    e.leaf = {};
}

// Runs one routine until it really has to wait. `leaf` is the innermost nested routine and the
// only one resumed: awaiting a child moves it down, a finished child moves it back up, and both go
// on within the same call.
void Scheduler::drive(std::size_t index) {
    assert(index < routines_.size() && "a routine is found before it is driven");
    ++routineDepth_;
    routines_[index].running = true;
    const double now = device_.time().time();
    for (;;) {
        Routine::Handle h = routines_[index].leaf;
        h.resume();
        Entry& e = routines_[index];  // the routine may have started others: fetch again
        // The routine was stopped while it ran. Its frames are freed below, once it has suspended.
        if (e.dead) break;
        // A finished routine stays suspended at its end, so its promise can still be read here and
        // its frame must be destroyed by hand.
        if (h.done()) {
            Routine::Handle parent = h.promise().parent;
            h.destroy();
            if (!parent) {
                e.leaf = {};
                e.dead = true;
                break;
            }
            parent.promise().child = {};
            parent.promise().wait = Routine::Wait::None;
            e.leaf = parent;  // the awaiting routine goes on at once
            continue;
        }
        auto& p = h.promise();
        if (p.wait == Routine::Wait::Child) {
            if (p.child) e.leaf = p.child;
            continue;
        }
        if (p.wait == Routine::Wait::None) continue;
        if (p.wait == Routine::Wait::Seconds) p.resumeAt = now + p.seconds;
        e.waitSeq = ++waitSeq_;
        e.waitFrame = device_.time().frameCount();
        break;
    }
    Entry& e = routines_[index];
    e.running = false;
    if (e.dead) destroyChain(e);
    --routineDepth_;
}

bool Scheduler::ready(const Entry& e) const {
    if (e.dead || e.running || !e.leaf) return false;
    // A wait begun in frame 120 can end in frame 121 at the earliest, even WaitSeconds{0}.
    if (e.waitFrame >= device_.time().frameCount()) return false;  // began waiting in this frame
    if (e.script->gameObject().destroyed()) return false;
    auto& p = e.leaf.promise();
    switch (p.wait) {
        case Routine::Wait::Frame:
            return true;
        case Routine::Wait::Seconds:
            return device_.time().time() + kTimeSlack >= p.resumeAt;
        case Routine::Wait::Until:
            // A WaitUntil without a condition counts as fulfilled.
            return !p.until || p.until();
        default:
            return true;
    }
}

void Scheduler::runRoutines() {
    order_.clear();
    const uint64_t frame = device_.time().frameCount();
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (!routines_[i].dead && routines_[i].waitFrame < frame) order_.push_back(static_cast<uint32_t>(i));
    if (order_.empty()) return;
    // Routines resume in the order in which their waits began, not in the order they were started.
    std::sort(order_.begin(), order_.end(),
              [this](uint32_t a, uint32_t b) { return routines_[a].waitSeq < routines_[b].waitSeq; });
    ++routineDepth_;
    const std::size_t n = order_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order_[k];
        assert(i < routines_.size() && "a waiting routine is found before it is resumed");
        // Checked just before each resume, since a routine driven earlier in this loop may have
        // stopped this one or destroyed its object.
        if (ready(routines_[i])) drive(i);
    }
    --routineDepth_;
    compactRoutines();
}

// Erasing shifts the indices that drive and runRoutines hold, so it waits until the outermost of
// them is done.
void Scheduler::compactRoutines() {
    if (routineDepth_ != 0) return;
    std::erase_if(routines_, [](const Entry& e) { return e.dead && !e.running; });
}

void Scheduler::stopRoutine(const Script& script, RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id && e.script == &script && !e.dead) {
            e.dead = true;
            // A coroutine must not be destroyed while it executes, so one that stops itself runs
            // on to its next suspension and drive then frees it.
            if (!e.running) destroyChain(e);
        }
    compactRoutines();
}

void Scheduler::stopAllRoutines(const Script& script) {
    for (auto& e : routines_)
        if (e.script == &script && !e.dead) {
            e.dead = true;
            if (!e.running) destroyChain(e);
        }
    compactRoutines();
}

// A routine and the nested ones it awaits share one entry and count as one.
std::size_t Scheduler::runningRoutines() const {
    std::size_t n = 0;
    for (const auto& e : routines_) n += !e.dead;
    return n;
}

// Must run before the script is deleted, because calls and routines keep raw pointers to it.
void Scheduler::forget(const Script& script) {
    for (auto& c : calls_)
        if (c.script == &script) c.live = false;
    compactCalls();
    stopAllRoutines(script);
}

void Scheduler::clear() {
    for (auto& e : routines_)
        if (!e.running) {
            e.dead = true;
            // A coroutine handle does not own its frame, so emptying the list alone would leak it.
            destroyChain(e);
        }
    routines_.clear();
    calls_.clear();
}

}  // namespace platform
