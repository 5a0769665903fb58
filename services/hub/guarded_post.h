// Delivery of a service's answer on a device's main thread, dropped if the client is gone by then.
#pragma once

#include <memory>
#include <utility>

#include "platform/device.h"

namespace services {

template <class T, class Fn>
void postGuarded(platform::Device& device, std::weak_ptr<T> owner, Fn fn) {
    device.post([owner = std::move(owner), fn = std::move(fn)]() mutable {
        if (auto self = owner.lock()) fn(*self);
    });
}

}  // namespace services
