// Routines: C++20 coroutines that a script runs over several frames.
//
//   platform::Routine GameScript::PlayersNotInitialized() {
//       co_await platform::WaitSeconds{0.8f};
//       ...
//   }
//
// A routine runs synchronously from its start until its first wait. It belongs to the script that
// started it and ends (its frame destroyed, no further step) with that script, its object or its scene.
#pragma once

#include <functional>
#include <utility>

#include "platform/std_compat.h"

namespace platform {

// Resumes in the routine phase of the first frame at which at least `seconds` of device time have
// passed since the wait began (a wait of 0 resumes in the next frame).
struct WaitSeconds {
    float seconds;
};
// Resumes in the routine phase of the next frame.
struct WaitFrame {};
// Checked in the routine phase of every following frame; resumes on the first frame it holds.
struct WaitUntil {
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class Wait { None, Seconds, Frame, Until, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0;          // device time, for Wait::Seconds
        float seconds = 0;            // requested wait, converted to resumeAt by the scheduler
        std::function<bool()> until;  // for Wait::Until
        Handle child;                 // for Wait::Child: a nested routine run to its end first
        Handle parent;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitFrame) {
            wait = Wait::Frame;
            return {};
        }
        coro::suspend_always await_transform(WaitUntil w) {
            wait = Wait::Until;
            until = std::move(w.condition);
            return {};
        }
        // co_await another routine: it runs (from now) to its end before this one goes on.
        coro::suspend_always await_transform(Routine&& r);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a running routine for stopRoutine; 0 is none.
using RoutineId = unsigned;

}  // namespace platform
