// Scene objects: the named, tagged nodes of a scene hierarchy, and the components they carry.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

class Device;
class SceneObject;

// Stable identity of a scene object for its whole life; never reused within a device.
using ObjectId = uint32_t;
inline constexpr ObjectId kNoObject = 0;

// Base of everything attached to a scene object: scripts, widgets, trigger areas, audio sources,
// animators. Owned by its object; destroyed with it.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& gameObject() const {
        assert(owner_ && "a component is used before it is attached to an object");
        return *owner_;
    }
    Device& device() const;

    // A disabled component takes no part (a disabled script gets no per-frame step, a disabled
    // button ignores touches and is drawn as it is, a disabled audio source does not play).
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and its object active counting parents.
    bool isActiveAndEnabled() const;

protected:
    Component() = default;
    // Called by the object after `enabled` changes; scripts use it for their enable/disable hooks.
    virtual void onEnabledChanged() {}

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
};

class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    ObjectId id() const { return id_; }
    Device& device() const { return *device_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Shown flag of the object itself, and shown counting every parent.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Hierarchy. Children are drawn after their parent, in sibling order (index 0 first).
    SceneObject* parent() const { return parent_; }
    // Moves this object under `parent` (null: a root), appended last. Keeps the local transform.
    void setParent(SceneObject* parent);
    std::span<SceneObject* const> children() const { return children_; }
    int siblingIndex() const;
    // Moves the object to `index` among its siblings (clamped to the valid range).
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();

    // Transform. World position = parent's world position + parent's world scale * local position.
    // Rotation is about z, in degrees, anticlockwise on screen for positive angles (the axis faces the
    // viewer); it only affects drawing of the object and its children.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotation() const { return rotationZ_; }
    void setRotation(float degreesZ) { rotationZ_ = degreesZ; }
    void rotate(float degreesZ) { rotationZ_ += degreesZ; }

    // Size of the object's rectangle in local units, centred on its position. Images and texts are
    // drawn in it, buttons are touched in it, and a trigger area without its own size uses it.
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    // The rectangle on the canvas: centred at position(), size scaled by lossyScale().
    Rect worldRect() const;

    // Components. add<T>(args...) constructs T attached to this object. For a script added to an
    // object of a running scene, its creation step runs at once and its start step before its first
    // per-frame step; objects built by a scene builder get theirs after the whole scene is built.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // The first component of type T (or derived from it), or null.
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first component of type T on this object or any descendant (depth first), or null.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (auto* t = get<T>()) return t;
        for (SceneObject* c : children_)
            if (includeInactive || c->activeSelf())
                if (auto* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

    // Descendant by name (depth first, inactive ones included), or null.
    SceneObject* findChild(std::string_view name) const;

    // Marked for destruction at the end of this frame (it and its children). From now on its
    // scripts get no further calls; it is no longer found by name or class.
    bool destroyed() const { return destroyed_; }
    bool keptAlive() const { return keptAlive_; }

private:
    friend class SceneManager;
    SceneObject(Device& device, ObjectId id, std::string name);
    void attach(std::unique_ptr<Component> c);

    Device* device_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool destroyed_ = false;
    bool keptAlive_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Vec3 localPosition_{};
    Vec3 localScale_ = Vec3::one();
    float rotationZ_ = 0;
    Vec2 size_{100, 100};
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
