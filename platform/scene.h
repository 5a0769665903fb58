// Scenes: registered by name with a builder; loading one replaces the current scene at the end of
// the frame. Also the finding of objects by name and by class, and keeping objects alive.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace platform {

class Device;

// Creates the objects of a scene (through SceneManager::create) and attaches their components.
using SceneBuilder = std::function<void(Device&)>;

class SceneManager {
public:
    explicit SceneManager(Device& device);
    ~SceneManager();

    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;

    // Requests a load at the end of the current frame (step 10 of the frame order). A later request
    // in the same frame replaces an earlier one. An unregistered name logs a line and changes nothing.
    void loadScene(std::string_view name);
    // Name of the scene now shown ("" before the first load).
    const std::string& activeSceneName() const { return active_; }

    // A new object of the current scene, appended under `parent` (or as a root).
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // Marks the object and its children for destruction at the end of the frame.
    void destroy(SceneObject& object);
    // Keeps the object's root (and so the object) alive across scene loads.
    void keepAlive(SceneObject& object);

    // First active object (counting parents) with that name, in creation order; null if none.
    SceneObject* find(std::string_view name) const;
    // Same, inactive objects included.
    SceneObject* findIncludingInactive(std::string_view name) const;
    SceneObject* findById(ObjectId id) const;
    // Every live object with the tag.
    void findWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;

    // First live component of type T in creation order; by default only on active objects.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (SceneObject* o : objects_)
            if (!o->destroyed() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    template <class T>
    void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (SceneObject* o : objects_)
            if (!o->destroyed() && (includeInactive || o->activeInHierarchy()))
                for (const auto& c : o->components())
                    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }

    // Root objects in drawing order (kept objects first, then the scene's, in creation order).
    std::span<SceneObject* const> roots() const { return roots_; }
    // Every live object in creation order.
    std::span<SceneObject* const> objects() const { return objects_; }

    // Implementation hooks used by Device.
    void endOfFrame();
    void notifyAttached(SceneObject& object, Component& component);

private:
    friend class SceneObject;
    friend class Device;
    friend struct SceneAccess;
    struct Impl;
    Device& device_;
    std::string active_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> objects_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
