// The tween animator: moves an object to a position or along positions, then calls an operation.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/value.h"

namespace platform {

class Device;

// A move's settings, from a key/value list:
//   "position"          Vec3: the single target
//   "path"              list of Vec3: the targets in order
//   "speed"             number: canvas units per second; when given it governs the duration
//                       (total path length / speed) and "time" is ignored
//   "time"              number: seconds, used when no speed is given (default 1)
//   "delay"             number: seconds before the move begins (default 0)
//   "easetype"          "linear" (default), "elastic", "easeInOut", "easeOut"
//   "looptype"          "none" (the only one)
//   "islocal"           bool: positions are local positions (default false: world positions)
//   "oncomplete"        text: operation run when the move ends
//   "oncompletetarget"  scene object whose scripts receive it (default: the moved object)
// Along a path every segment is one hop: its time is its share of the whole length, and the ease
// applies to each hop. "elastic" springs into each target with a small overshoot (at most 15% of
// the hop's length) and never swings back past 10% of it, so the object stays near each target. The
// object passes every listed position in order and ends exactly on the last one.
struct TweenArgs {
    bool hasPosition = false;
    Vec3 position{};
    std::vector<Vec3> path;
    float speed = 0;
    float time = 1;
    float delay = 0;
    std::string easetype = "linear";
    std::string looptype = "none";
    bool isLocal = false;
    std::string oncomplete;
    SceneObject* oncompletetarget = nullptr;

    // Unknown keys or values of the wrong kind are logged and ignored.
    static TweenArgs from(Device& device, std::initializer_list<std::pair<std::string_view, Value>> kv);
};

class Tweens {
public:
    explicit Tweens(Device& device);
    ~Tweens();

    // Starts a move of `object`; a move already running on it is replaced (its completion is not called).
    void moveTo(SceneObject& object, const TweenArgs& args);
    void moveTo(SceneObject& object, std::initializer_list<std::pair<std::string_view, Value>> kv) {
        moveTo(object, TweenArgs::from(device_, kv));
    }
    void stop(SceneObject& object);
    bool isMoving(const SceneObject& object) const;
    std::size_t running() const;

    // Step 8 of the frame order.
    void advance(float dt);
    void forget(ObjectId id);

private:
    struct Impl;
    Device& device_;
    Impl* impl_;
};

// Named eases, t in [0, 1] → progress (1 at t = 1). Unknown names ease linearly.
float ease(std::string_view name, float t);

}  // namespace platform
