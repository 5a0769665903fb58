// Service answers bound to the script that asked for them: the one way a script takes an answer
// (backend, rooms, social network, share sheet, video ads, picture downloads, the shop's balance
// queue), so that an answer arriving after its screen has gone never reaches freed memory.
//
//   backend->getFriendsList(true, platform::boundTo(*this, [this](const platform::FriendsResult& r) {
//       showRows(r);   // runs only while this script lives
//   }));
//
// The wrapper holds the script through its engine handle and looks it up when the answer comes: a
// live script gets the answer, a destroyed one (or one marked for destruction, or of a device that
// has gone) drops it quietly. The service still calls the wrapper exactly once, as its contract says.
//
// The bound function takes the answer's arguments, or the live script first and then them:
//   platform::boundTo(*this, [](InitMenuScript& menu, const platform::ServiceStatus& s) { ... })
// Work that must happen whatever became of the screen (storing a balance, a log line of the outcome)
// belongs outside the bound function, in an unbound answer that captures no script.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/handle.h"

namespace platform {

template <class S, class Fn>
auto boundTo(S& script, Fn fn) {
    static_assert(std::is_base_of_v<Component, S>, "an answer is bound to a script or another component");
    return [self = Handle<S>(script), fn = std::move(fn)](auto&&... answer) mutable {
        S* live = self.get();
        if (!live) return;
        if constexpr (std::is_invocable_v<Fn&, S&, decltype(answer)...>)
            std::invoke(fn, *live, std::forward<decltype(answer)>(answer)...);
        else
            std::invoke(fn, std::forward<decltype(answer)>(answer)...);
    };
}

}  // namespace platform
