// Scene objects and components: hierarchy, transforms, activity and component attachment.
#include "platform/object.h"

#include <algorithm>
#include <cmath>

#include "platform/detail/scene_impl.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace platform {

// Keeps the scene tree and answers questions about it. Parent links and child lists (the scene
// manager's root list for an object without a parent) change together in setParent, while
// activity, position and scale are worked out by walking up the links on each call, so nothing
// cached can go stale. Objects that become active, by setActive or by a move, have their subtree
// woken unless the building flag is set.
Device& Component::device() const { return owner_->device(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    onEnabledChanged();
}

// A component not yet attached has no owner and counts as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

SceneObject::SceneObject(Device& device, ObjectId id, std::string name)
    : device_(&device), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Under an inactive parent only the flag changes; nothing is woken.
    if (active && !destroyed_ && activeInHierarchy()) {
        auto& impl = SceneAccess::of(device_->scenes());
        if (!impl.building) impl.wakeSubtree(*this);
    }
}

void SceneObject::setParent(SceneObject* parent) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so an object cannot become its own parent either;
    // a cycle would make the upward walks endless.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) {
            device_->log().error("setParent: \"" + name_ + "\" cannot be moved under its own descendant");
            return;
        }
    SceneManager& sm = device_->scenes();
    auto& oldList = parent_ ? parent_->children_ : sm.roots_;
    // Must come before parent_ changes, since the old list was chosen through it.
    std::erase(oldList, this);
    parent_ = parent;
    (parent ? parent->children_ : sm.roots_).push_back(this);
    // A kept-alive hierarchy stays whole: the flag follows the root.
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    const bool kept = root->keptAlive_;
    struct Walk {
        static void set(SceneObject& o, bool k) {
            o.keptAlive_ = k;
            for (SceneObject* c : o.children_) set(*c, k);
        }
    };
    Walk::set(*this, kept);
    if (activeInHierarchy() && !destroyed_) {
        auto& impl = SceneAccess::of(sm);
        if (!impl.building) impl.wakeSubtree(*this);
    }
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : device_->scenes().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : device_->scenes().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    const int from = static_cast<int>(it - list.begin());
    const int last = static_cast<int>(list.size()) - 1;
    // The object was found, so the list is not empty and last is at least 0, as clamp needs.
    const int to = std::clamp(index, 0, last);
    // Rotating shifts the objects in between by one and keeps their order: in A B C D, moving A to
    // 2 gives B C A D.
    if (from < to)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else if (from > to)
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
}

void SceneObject::setAsLastSibling() { setSiblingIndex(1 << 30); }
void SceneObject::setAsFirstSibling() { setSiblingIndex(0); }

Vec3 SceneObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->position() + Vec3::scale(parent_->lossyScale(), localPosition_);
}

void SceneObject::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    const Vec3 pp = parent_->position();
    const Vec3 ps = parent_->lossyScale();
    // On an axis with zero parent scale no local value can reach the target, so 0 is stored
    // instead of dividing.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localPosition_ = {div(world.x - pp.x, ps.x), div(world.y - pp.y, ps.y), div(world.z - pp.z, ps.z)};
}

Vec3 SceneObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* p = parent_; p; p = p->parent_) s = Vec3::scale(s, p->localScale_);
    return s;
}

Rect SceneObject::worldRect() const {
    const Vec3 p = position();
    const Vec3 s = lossyScale();
    // A negative scale mirrors the object, but the rectangle must keep a positive size for
    // contains() to work.
    const float w = std::fabs(size_.x * s.x), h = std::fabs(size_.y * s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children_) {
        // Skips the destroyed child's whole subtree as well.
        if (c->destroyed_) continue;
        if (c->name_ == name) return c;
        if (SceneObject* d = c->findChild(name)) return d;
    }
    return nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the move, which leaves c null.
    Component& ref = *c;
    components_.push_back(std::move(c));
    device_->scenes().notifyAttached(*this, ref);
}

}  // namespace platform
