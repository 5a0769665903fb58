// Private state of the scene manager: object ownership, the per-kind registries walked each frame,
// scene builders and the pending load, and the trigger-overlap bookkeeping.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace platform {

class Script;
class TriggerArea;
class Animator;
class AudioSource;

struct SceneManager::Impl {
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct AreaReg {
        TriggerArea* area;
        uint64_t serial;  // creation order of the area
    };
    // An overlapping pair of objects; a = the object of the earlier area.
    struct Pair {
        ObjectId lo, hi;  // key: the two object ids, ordered
        SceneObject* a;
        SceneObject* b;
        uint64_t sa, sb;  // serials of the earliest overlapping area pair, for report order
        int count;
    };
    struct LiveArea {
        uint64_t serial;
        SceneObject* object;
        Rect rect;
    };

    explicit Impl(SceneManager& owner) : self(owner) {}

    SceneManager& self;
    std::vector<SceneEntry> scenes;
    bool loadRequested = false;
    std::string pendingLoad;
    ObjectId nextId = 1;
    std::unordered_map<ObjectId, SceneObject*> byId;

    std::vector<Script*> scripts;  // creation order
    std::vector<AreaReg> areas;    // creation order
    std::vector<Animator*> animators;
    std::vector<AudioSource*> sources;
    uint64_t nextAreaSerial = 1;

    bool building = false;
    bool anyDestroyed = false;
    bool tearingDown = false;

    // Trigger bookkeeping, reused every frame so that a steady frame allocates nothing.
    std::vector<Pair> overlapping, current, ended, began;
    std::vector<LiveArea> live;

    // Scripts started in the current round of start steps, for the wiring check.
    std::vector<Script*> startedNow;

    // Lifecycle.
    void checkWiring(Script& s);
    void checkStarted();
    void awakeScript(Script& s);
    void wakeSubtree(SceneObject& o);
    void runStarts();
    void beginAudioSources();
    void runUpdates();
    void advanceAnimators(float dt);
    void checkTriggers();
    void destroyMarked();
    void applyLoad();
    void destroyAllNow();
    void markDestroyed(SceneObject& o);
    void removeFromRegistries(SceneObject& o);
    void notifyTrigger(SceneObject& to, SceneObject& other, bool enter);
};

// Gives the engine's own files the scene manager's private state.
struct SceneAccess {
    static SceneManager::Impl& of(SceneManager& s) { return *s.impl_; }
};

}  // namespace platform
