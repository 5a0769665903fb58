// The tween animator: moves along positions hop by hop with a named ease, then runs a completion.
#include "platform/tween.h"

#include <cmath>
#include <numbers>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/script.h"

namespace platform {

namespace {
// Moves scene objects along straight hops over time and runs a named operation when a move ends.
// Settings arrive as TweenArgs; moveTo turns them into points, running lengths and a duration in
// one pool entry, and advance works from that entry until its time is up. Ended entries are marked
// inactive and reused, not erased, and an object has at most one active entry. A completion may
// call moveTo or stop, so advance must cope with the pool changing under it.
enum class Ease { Linear, Elastic, EaseInOut, EaseOut };

// Several names share one curve: "easeOutQuad" gives the same cubic as "easeOut". `out` is set
// even for an unknown name, so callers may use it without testing the result.
bool easeFromName(std::string_view name, Ease& out) {
    if (name == "linear") return out = Ease::Linear, true;
    if (name == "elastic" || name == "easeOutElastic") return out = Ease::Elastic, true;
    if (name == "easeInOut" || name == "easeInOutQuad" || name == "easeInOutCubic") return out = Ease::EaseInOut, true;
    if (name == "easeOut" || name == "easeOutQuad" || name == "easeOutCubic") return out = Ease::EaseOut, true;
    out = Ease::Linear;
    return false;
}

float applyEase(Ease e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::Elastic: {
            // A damped spring into the target: peaks about 12.7% past it near t = 0.26 and swings
            // back less than 0.4%, so the mover stays within the bounds promised in tween.h.
            const float r = 1 - t;
            const float r2 = r * r;
            // First reaches the target at t = 1/6, where the cosine is 0; at t = 1/3 the cosine is
            // -1 and the result is 1 + (2/3)^6, about 1.088.
            return 1 - r2 * r2 * r2 * std::cos(3 * std::numbers::pi_v<float> * t);
        }
        case Ease::EaseInOut:
            // The halves meet at 0.5; t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::EaseOut: {
            const float r = 1 - t;
            return 1 - r * r * r;
        }
    }
    return t;
}

float distance(Vec3 a, Vec3 b) { return (b - a).length(); }

// A list is what remains after the other tests, so a new kind of Value needs its own test here.
std::string describeKind(const Value& v) {
    if (v.isNone()) return "none";
    if (v.isBool()) return "a bool";
    if (v.isNumber()) return "a number";
    if (v.isText()) return "a text";
    if (v.isVec()) return "a position";
    if (v.isObject()) return "an object";
    return "a list";
}
}  // namespace

float ease(std::string_view name, float t) {
    Ease e;
    easeFromName(name, e);
    return applyEase(e, t);
}

TweenArgs TweenArgs::from(Device& device, std::initializer_list<std::pair<std::string_view, Value>> kv) {
    TweenArgs a;
    auto wrong = [&](std::string_view key, const Value& v) {
        device.log().error("tween: \"" + std::string(key) + "\" cannot be " + describeKind(v) + "; ignored");
    };
    for (const auto& [key, v] : kv) {
        if (key == "position") {
            if (v.isVec())
                a.hasPosition = true, a.position = v.asVec();
            else
                wrong(key, v);
        } else if (key == "path") {
            // All elements are checked before one is copied, so a path with a single wrong element
            // is dropped whole.
            bool ok = v.isList();
            if (ok)
                for (const Value& e : v.asList()) ok = ok && e.isVec();
            if (!ok) {
                wrong(key, v);
                continue;
            }
            a.path.clear();
            for (const Value& e : v.asList()) a.path.push_back(e.asVec());
        } else if (key == "speed" || key == "time" || key == "delay") {
            if (!v.isNumber()) {
                wrong(key, v);
                continue;
            }
            // Negative numbers pass here; moveTo clamps time and delay to 0 and uses a speed only
            // when it is above 0.
            const float f = static_cast<float>(v.asReal());
            (key == "speed" ? a.speed : key == "time" ? a.time : a.delay) = f;
        } else if (key == "easetype") {
            if (v.isText())
                a.easetype = v.asText();
            else
                wrong(key, v);
        } else if (key == "looptype") {
            if (!v.isText()) {
                wrong(key, v);
            } else if (v.asText() != "none") {
                device.log().error("tween: loop type \"" + v.asText() + "\" is not supported; playing once");
            }
        } else if (key == "islocal") {
            if (v.isBool())
                a.isLocal = v.asBool();
            else
                wrong(key, v);
        } else if (key == "oncomplete") {
            if (v.isText())
                a.oncomplete = v.asText();
            else
                wrong(key, v);
        } else if (key == "oncompletetarget") {
            if (v.isObject())
                a.oncompletetarget = v.asObject();
            else
                wrong(key, v);
        } else {
            device.log().error("tween: unknown key \"" + std::string(key) + "\" ignored");
        }
    }
    return a;
}

struct Tweens::Impl {
    struct Tween {
        SceneObject* object = nullptr;
        ObjectId id = kNoObject;
        std::vector<Vec3> points;  // the start, then every target
        std::vector<float> cum;    // path length up to each point
        float total = 0, duration = 0, delay = 0, elapsed = 0;
        std::size_t hop = 0;
        Ease ease = Ease::Linear;
        bool isLocal = false;
        ObjectId target = kNoObject;
        Script* script = nullptr;
        const OpInfo* op = nullptr;
        bool active = false;
        bool fresh = false;  // started during this advance: moves from the next frame
    };
    std::vector<Tween> tweens;
    bool advancing = false;
};

Tweens::Tweens(Device& device) : device_(device), impl_(new Impl) { impl_->tweens.reserve(16); }
Tweens::~Tweens() { delete impl_; }

void Tweens::moveTo(SceneObject& object, const TweenArgs& args) {
    if (!args.hasPosition && args.path.empty()) {
        device_.log().error("tween: \"" + object.name() + "\" was given neither a position nor a path");
        return;
    }
    Ease e;
    if (!easeFromName(args.easetype, e))
        device_.log().error("tween: unknown ease \"" + args.easetype + "\"; easing linearly");

    Impl::Tween* t = nullptr;
    // Taking over the object's active entry keeps to one move per object. Failing that a free
    // entry is used, and only then does the pool grow.
    for (auto& s : impl_->tweens)
        if (s.active && s.id == object.id()) t = &s;  // replaced: its completion is not called
    if (!t)
        for (auto& s : impl_->tweens)
            if (!s.active) {
                t = &s;
                break;
            }
    if (!t) t = &impl_->tweens.emplace_back();

    t->object = &object;
    t->id = object.id();
    t->isLocal = args.isLocal;
    t->ease = e;
    t->points.clear();
    // Read in the same space as the targets and from where the object is now, so a replacing move
    // starts without a jump.
    t->points.push_back(args.isLocal ? object.localPosition() : object.position());
    if (!args.path.empty())
        t->points.insert(t->points.end(), args.path.begin(), args.path.end());
    else
        t->points.push_back(args.position);
    // Points (0,0,0), (3,4,0) and (3,10,0) give the lengths 0, 5 and 11.
    t->cum.clear();
    t->cum.push_back(0);
    for (std::size_t i = 1; i < t->points.size(); ++i)
        t->cum.push_back(t->cum.back() + distance(t->points[i - 1], t->points[i]));
    t->total = t->cum.back();
    t->duration = args.speed > 0 ? t->total / args.speed : std::max(0.0f, args.time);
    t->delay = std::max(0.0f, args.delay);
    t->elapsed = 0;
    t->hop = 0;
    t->target = kNoObject;
    t->script = nullptr;
    t->op = nullptr;
    // The completion is looked up now, not at the end: the first script in component order that
    // has the operation gets it. If none has it, the error is logged and the move still runs.
    if (!args.oncomplete.empty()) {
        SceneObject& target = args.oncompletetarget ? *args.oncompletetarget : object;
        Script* first = nullptr;
        for (const auto& c : target.components())
            if (auto* s = dynamic_cast<Script*>(c.get())) {
                if (!first) first = s;
                if (const OpInfo* op = s->classInfo().op(args.oncomplete)) {
                    t->script = s;
                    t->op = op;
                    t->target = target.id();
                    break;
                }
            }
        if (!t->op)
            device_.log().error((first ? first->classInfo().name : "\"" + target.name() + "\"") +
                                " has no operation \"" + args.oncomplete + "\"");
    }
    t->active = true;
    t->fresh = impl_->advancing;
}

void Tweens::stop(SceneObject& object) {
    for (auto& t : impl_->tweens)
        if (t.active && t.id == object.id()) t.active = false;
}

bool Tweens::isMoving(const SceneObject& object) const {
    for (const auto& t : impl_->tweens)
        if (t.active && t.id == object.id()) return true;
    return false;
}

std::size_t Tweens::running() const {
    std::size_t n = 0;
    for (const auto& t : impl_->tweens) n += t.active;
    return n;
}

// Inactive entries lose their pointer too. Moves that only have `id` as their completion target
// stay, since advance looks the target up before running the operation.
void Tweens::forget(ObjectId id) {
    for (auto& t : impl_->tweens)
        if (t.id == id) {
            t.active = false;
            t.object = nullptr;
        }
}

void Tweens::advance(float dt) {
    impl_->advancing = true;
    auto& list = impl_->tweens;
    // Indexed, with the size read each turn, because a completion can grow the vector and
    // invalidate iterators. Entries started meanwhile are fresh and are skipped.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Impl::Tween& t = list[i];
        if (!t.active || t.fresh) continue;
        if (t.object->destroyed()) {
            t.active = false;
            continue;
        }
        t.elapsed += dt;
        if (t.elapsed < t.delay) continue;
        const float run = t.elapsed - t.delay;
        auto place = [&t](Vec3 p) {
            if (t.isLocal)
                t.object->setLocalPosition(p);
            else
                t.object->setPosition(p);
        };
        // The small tolerance keeps rounding in the summed frame steps from costing an extra
        // frame. This branch also takes a duration of 0, which would otherwise be a divisor below.
        if (run + 1e-6f >= t.duration) {
            place(t.points.back());
            // Must come before the completion: that may reuse this very entry for a new move,
            // which clearing the flag afterwards would cancel.
            t.active = false;
            if (t.op) {
                const ObjectId target = t.target;
                Script* script = t.script;
                const OpInfo* op = t.op;
                // `t` may move while the completion starts other tweens: nothing of it is used after.
                if (device_.scenes().findById(target)) op->run(*script);
            }
            continue;
        }
        // The length covered at constant speed picks the hop, and the ease then shapes progress
        // inside it. With lengths 0, 100, 300 and a duration of 3, run = 1.5 gives s = 150: hop 1,
        // u = 50 / 200 = 0.25. A long frame may pass several hops, but the last one is never left.
        const float s = t.total * (run / t.duration);
        while (t.hop + 2 < t.points.size() && s >= t.cum[t.hop + 1]) ++t.hop;
        const float len = t.cum[t.hop + 1] - t.cum[t.hop];
        // A repeated point makes a hop of length 0, which counts as done instead of dividing by 0.
        const float u = len > 0 ? (s - t.cum[t.hop]) / len : 1;
        place(Vec3::lerp(t.points[t.hop], t.points[t.hop + 1], applyEase(t.ease, u)));
    }
    // Cleared in a pass of its own, since a completion may have reused an entry the loop had
    // already gone by.
    for (auto& t : list) t.fresh = false;
    impl_->advancing = false;
}

}  // namespace platform
