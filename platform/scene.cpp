// The scene manager: object creation and destruction, scene loads at the end of the frame, the
// script lifecycle (creation, start, per-frame steps) and lookups by name, id, tag and class.
#include "platform/scene.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/detail/scene_impl.h"
#include "platform/detail/scheduler.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/script.h"
#include "platform/trigger.h"
#include "platform/tween.h"

namespace platform {

SceneManager::SceneManager(Device& device) : device_(device), impl_(std::make_unique<Impl>(*this)) {}

SceneManager::~SceneManager() { impl_->destroyAllNow(); }

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    for (auto& e : impl_->scenes)
        if (e.name == name) {
            e.builder = std::move(builder);
            return;
        }
    impl_->scenes.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::hasScene(std::string_view name) const {
    for (const auto& e : impl_->scenes)
        if (e.name == name) return true;
    return false;
}

void SceneManager::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        device_.log().error("Scene \"" + std::string(name) + "\" is not registered; the load is ignored");
        return;
    }
    impl_->loadRequested = true;
    impl_->pendingLoad.assign(name);
}

SceneObject& SceneManager::create(std::string name, SceneObject* parent) {
    const ObjectId id = impl_->nextId++;
    auto* o = new SceneObject(device_, id, std::move(name));
    if (parent) {
        o->parent_ = parent;
        o->keptAlive_ = parent->keptAlive_;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    objects_.push_back(o);
    impl_->byId.emplace(id, o);
    return *o;
}

void SceneManager::destroy(SceneObject& object) { impl_->markDestroyed(object); }

void SceneManager::keepAlive(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    struct Walk {
        static void set(SceneObject& o) {
            o.keptAlive_ = true;
            for (SceneObject* c : o.children_) set(*c);
        }
    };
    Walk::set(*root);
}

SceneObject* SceneManager::find(std::string_view name) const {
    for (SceneObject* o : objects_)
        if (!o->destroyed_ && o->name_ == name && o->activeInHierarchy()) return o;
    return nullptr;
}

SceneObject* SceneManager::findIncludingInactive(std::string_view name) const {
    for (SceneObject* o : objects_)
        if (!o->destroyed_ && o->name_ == name) return o;
    return nullptr;
}

SceneObject* SceneManager::findById(ObjectId id) const {
    auto it = impl_->byId.find(id);
    if (it == impl_->byId.end() || it->second->destroyed_) return nullptr;
    return it->second;
}

void SceneManager::findWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (SceneObject* o : objects_)
        if (!o->destroyed_ && o->tag_ == tag) out.push_back(o);
}

void SceneManager::endOfFrame() {
    if (impl_->anyDestroyed) impl_->destroyMarked();
    if (impl_->loadRequested) impl_->applyLoad();
}

void SceneManager::notifyAttached(SceneObject& object, Component& component) {
    Impl& m = *impl_;
    if (auto* s = dynamic_cast<Script*>(&component)) {
        m.scripts.push_back(s);
        if (!m.building && !m.tearingDown && !object.destroyed_ && object.activeInHierarchy()) m.awakeScript(*s);
    } else if (auto* t = dynamic_cast<TriggerArea*>(&component)) {
        m.areas.push_back({t, m.nextAreaSerial++});
    } else if (auto* a = dynamic_cast<Animator*>(&component)) {
        m.animators.push_back(a);
    } else if (auto* src = dynamic_cast<AudioSource*>(&component)) {
        m.sources.push_back(src);
    }
}

// ---- lifecycle ----

#ifndef NDEBUG
namespace {

// The first empty place of a reference value ("" when none is empty): "" for the value itself, or
// "[i]" (nested lists: "[i][j]").
bool findEmpty(const Value& v, std::string& where) {
    if (v.isNone() || (v.isObject() && !v.asObject())) return true;
    if (!v.isList()) return false;
    const ValueList& list = v.asList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string inner;
        if (findEmpty(list[i], inner)) {
            where = "[" + std::to_string(i) + "]" + inner;
            return true;
        }
    }
    return false;
}

}  // namespace
#endif

// Missing scene references are faults of the scene builder: a checked build names each one a
// starting script has, with its object and scene, and stops. LUDO_WIRING_SURVEY=1 in the
// environment reports them all and carries on, to list every missing one of a suite in one run.
void SceneManager::Impl::checkWiring(Script& s) {
#ifndef NDEBUG
    const ClassInfo& cls = s.classInfo();
    const void* target = dynamic_cast<const void*>(&s);
    for (const FieldInfo& f : cls.fields) {
        if (!f.reference || f.optional) continue;
        std::string where;
        if (!findEmpty(f.get(target), where)) continue;
        std::fprintf(stderr, "scene \"%s\": %s.%s%s of the object \"%s\" is not wired by the scene builder\n",
                     self.active_.c_str(), cls.name.c_str(), f.name.c_str(), where.c_str(),
                     s.gameObject().name().c_str());
        if (!std::getenv("LUDO_WIRING_SURVEY")) std::abort();
    }
#else
    (void)s;
#endif
}

void SceneManager::Impl::awakeScript(Script& s) {
    if (s.awoken_ || s.gameObject().destroyed_) return;
    s.awoken_ = true;
    s.awake();
}

void SceneManager::Impl::wakeSubtree(SceneObject& o) {
    if (!o.active_ || o.destroyed_) return;
    for (std::size_t i = 0; i < o.components_.size(); ++i)
        if (auto* s = dynamic_cast<Script*>(o.components_[i].get())) awakeScript(*s);
    for (std::size_t i = 0; i < o.children_.size(); ++i) wakeSubtree(*o.children_[i]);
}

void SceneManager::Impl::runStarts() {
    // Scripts made by these start steps start in the next frame.
    const std::size_t n = scripts.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* s = scripts[i];
        if (s->awoken_ && !s->started_ && !s->gameObject().destroyed_ && s->isActiveAndEnabled()) {
            s->started_ = true;
            s->start();
            startedNow.push_back(s);
        }
    }
    beginAudioSources();
    checkStarted();
}

// After a round of start steps (each may wire others' fields): the scripts of the round that still live.
void SceneManager::Impl::checkStarted() {
    for (Script* s : startedNow)
        if (!s->gameObject().destroyed_) checkWiring(*s);
    startedNow.clear();
}

// Sources that play on start begin with the start steps of their scene.
void SceneManager::Impl::beginAudioSources() {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource* src = sources[i];
        if (!src->begun_ && !src->gameObject().destroyed_ && src->isActiveAndEnabled()) {
            src->begun_ = true;
            if (src->playOnAwake) src->play();
        }
    }
}

void SceneManager::Impl::runUpdates() {
    const std::size_t n = scripts.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* s = scripts[i];
        if (s->started_ && !s->gameObject().destroyed_ && s->isActiveAndEnabled()) s->update();
    }
}

void SceneManager::Impl::advanceAnimators(float dt) {
    const std::size_t n = animators.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators[i];
        if (!a->gameObject().destroyed_ && a->isActiveAndEnabled()) a->advance(dt);
    }
}

void SceneManager::Impl::markDestroyed(SceneObject& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    anyDestroyed = true;
    for (SceneObject* c : o.children_) markDestroyed(*c);
}

void SceneManager::Impl::removeFromRegistries(SceneObject& o) {
    Device& device = self.device_;
    for (const auto& c : o.components_)
        if (auto* s = dynamic_cast<Script*>(c.get())) device.scheduler().forget(*s);
    device.tweens().forget(o.id_);
    std::erase_if(overlapping, [&](const Pair& p) { return p.a == &o || p.b == &o; });
}

void SceneManager::Impl::destroyMarked() {
    std::vector<SceneObject*> doomed;
    while (anyDestroyed) {
        anyDestroyed = false;
        doomed.clear();
        for (SceneObject* o : self.objects_)
            if (o->destroyed_) doomed.push_back(o);
        if (doomed.empty()) break;
        // Hooks first, while every doomed object still exists; they may mark more (next round).
        for (SceneObject* o : doomed)
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                if (auto* s = dynamic_cast<Script*>(o->components_[i].get()))
                    if (s->awoken_) {
                        s->awoken_ = false;  // onDestroy runs once
                        s->onDestroy();
                    }
        for (SceneObject* o : doomed) {
            removeFromRegistries(*o);
            if (o->parent_)
                std::erase(o->parent_->children_, o);
            else
                std::erase(self.roots_, o);
            byId.erase(o->id_);
        }
        // Doomed objects are a subsequence of objects_ in the same order, which is id order.
        std::size_t d = 0;
        std::erase_if(self.objects_, [&](SceneObject* o) {
            if (d < doomed.size() && doomed[d] == o) {
                ++d;
                return true;
            }
            return false;
        });
        assert(d == doomed.size() && "every doomed object was found among the scene's objects");
        assert(std::is_sorted(doomed.begin(), doomed.end(),
                              [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; }) &&
               "objects are kept in creation (id) order");
        auto doomedOwner = [&](const Component* c) {
            return std::binary_search(doomed.begin(), doomed.end(), &c->gameObject(),
                                      [](const SceneObject* a, const SceneObject* b) { return a->id_ < b->id_; });
        };
        std::erase_if(scripts, [&](Script* s) { return doomedOwner(s); });
        std::erase_if(areas, [&](const AreaReg& r) { return doomedOwner(r.area); });
        std::erase_if(animators, [&](Animator* a) { return doomedOwner(a); });
        std::erase_if(sources, [&](AudioSource* a) { return doomedOwner(a); });
        for (SceneObject* o : doomed) delete o;
    }
}

void SceneManager::Impl::applyLoad() {
    loadRequested = false;
    const std::string name = pendingLoad;
    SceneBuilder* builder = nullptr;
    for (auto& e : scenes)
        if (e.name == name) builder = &e.builder;
    if (!builder) return;
    for (SceneObject* o : self.objects_)
        if (!o->keptAlive_ && !o->destroyed_) {
            o->destroyed_ = true;
            anyDestroyed = true;
        }
    destroyMarked();
    Device& device = self.device_;
    device.trace("scene: " + name);
    self.active_ = name;
    const std::size_t first = scripts.size();
    building = true;
    (*builder)(device);
    building = false;
    const std::size_t end = scripts.size();
    for (std::size_t i = first; i < end && i < scripts.size(); ++i) {
        Script* s = scripts[i];
        if (!s->awoken_ && !s->gameObject().destroyed_ && s->gameObject().activeInHierarchy()) awakeScript(*s);
    }
    for (std::size_t i = first; i < end && i < scripts.size(); ++i) {
        Script* s = scripts[i];
        if (s->awoken_ && !s->started_ && !s->gameObject().destroyed_ && s->isActiveAndEnabled()) {
            s->started_ = true;
            s->start();
            startedNow.push_back(s);
        }
    }
    beginAudioSources();
    checkStarted();
    if (anyDestroyed) destroyMarked();
}

void SceneManager::Impl::destroyAllNow() {
    // Device teardown ends every object the way a scene end does, kept-alive ones included: every
    // script's destroy step runs (listeners remove themselves there), then the objects go. Objects
    // made by those steps go in the next round; the rounds are bounded so that a script that keeps
    // making objects as it is destroyed cannot hold the teardown up.
    tearingDown = true;
    for (int round = 0; round < 8 && !self.objects_.empty(); ++round) {
        for (SceneObject* o : self.objects_) markDestroyed(*o);
        anyDestroyed = true;
        destroyMarked();
    }
    for (SceneObject* o : self.objects_) delete o;
    self.objects_.clear();
    self.roots_.clear();
    byId.clear();
    scripts.clear();
    areas.clear();
    animators.clear();
    sources.clear();
    overlapping.clear();
}

}  // namespace platform
