// Routine promise pieces that need the engine: failures and nested routines.
#include "platform/routine.h"

#include <exception>
#include <string>

#include "platform/log.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the frame goes on (errors fail soft with a line naming them).
    try {
        throw;
    } catch (const std::exception& e) {
        debugLog(std::string("A routine failed and was ended: ") + e.what());
    } catch (...) {
        debugLog("A routine failed and was ended");
    }
}

coro::suspend_always Routine::promise_type::await_transform(Routine&& r) {
    child = r.release();
    if (child) {
        wait = Wait::Child;
        child.promise().parent = Handle::from_promise(*this);
    } else {
        wait = Wait::None;  // nothing to wait for: go on at once
    }
    return {};
}

}  // namespace platform
