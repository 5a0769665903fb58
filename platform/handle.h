// Handles: references to a scene object, or to a component of one, that outlive a frame. A handle
// holds the object's id and its device's serial and looks them up on every use, so it is empty
// (null) once the object has been destroyed (from the moment it is marked) or its device is gone.
//
//   platform::Handle<LudoPawnController> choice = pawn;   // from a pointer (null: empty)
//   if (LudoPawnController* p = choice) p->MakeMove();     // the target, or null once gone
//   choice->MakeMove();                                    // asserts that it is not empty
//
// Like a guarded pointer, a handle converts to the plain pointer of its target (null once gone), so
// it reads where a pointer did; keep the plain pointer only for the call at hand.
//
// Hold a handle wherever a reference lives longer than the call that made it: in a long-lived
// object, in shared state, across a delayed call or a tween. A raw pointer stays only where the
// referent plainly outlives the holder (an object of the same scene, a callee's argument).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/object.h"

namespace platform {

namespace detail {
// The live object `id` of the device with that serial, or null (object or device gone).
SceneObject* findLiveObject(uint64_t deviceSerial, ObjectId id);
uint64_t serialOf(const Device& device);
}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // A handle to `target` (empty when null). T is a SceneObject, a component, or an interface that
    // only components implement (found through a checked cross-cast).
    Handle(T* target) { reset(target); }
    Handle(T& target) { reset(&target); }

    void reset(T* target = nullptr) {
        ptr_ = target;
        id_ = kNoObject;
        device_ = 0;
        if (!target) return;
        const SceneObject* o = objectOf(target);
        assert(o && "a handle's target must be a scene object or a component attached to one");
        if (!o) {
            ptr_ = nullptr;
            return;
        }
        id_ = o->id();
        device_ = detail::serialOf(o->device());
    }

    // The target, or null once it is gone.
    T* get() const {
        if (!ptr_) return nullptr;
        // Components live exactly as long as their object: a live object means a live component.
        return detail::findLiveObject(device_, id_) ? ptr_ : nullptr;
    }
    T* operator->() const {
        T* p = get();
        assert(p && "use of an empty handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    operator T*() const { return get(); }

    // The target's object id, kept after the target has gone (kNoObject for an empty handle).
    ObjectId id() const { return id_; }

private:
    static const SceneObject* objectOf(const T* t) {
        if constexpr (std::is_base_of_v<SceneObject, T>)
            return t;
        else if constexpr (std::is_base_of_v<Component, T>)
            return &static_cast<const Component*>(t)->gameObject();
        else {
            const auto* c = dynamic_cast<const Component*>(t);
            return c ? &c->gameObject() : nullptr;
        }
    }

    T* ptr_ = nullptr;
    ObjectId id_ = kNoObject;
    uint64_t device_ = 0;
};

}  // namespace platform
