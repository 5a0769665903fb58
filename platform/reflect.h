// Class descriptions: the fields and named operations of scripts and shared objects, found by name.
// The scenario runner inspects and sets fields through them; delayed calls, button listeners and
// tween completions run operations through them.
#pragma once

#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/handle.h"
#include "platform/value.h"

namespace platform {

class Device;
class Script;
class Component;
class Routine;
struct Picture;
struct AudioClip;

struct FieldInfo {
    std::string name;
    // self: the script or shared object; null for a process-wide field.
    std::function<Value(const void* self)> get;
    // Null when the field cannot be set from outside. Returns false when the value does not fit.
    std::function<bool(void* self, const Value&)> set;
    // A reference to scene content (an object, a component, a handle, or a list of them). The scene
    // builder must wire it, unless it is optional (filled later, or empty by design): checked builds
    // stop with the field and the object named when a script starts with one unwired.
    bool reference = false;
    bool optional = false;
    // What a numeric field takes ("a whole number from -128 to 127"); empty for other kinds.
    std::string accepts = {};
};

// The range text of a numeric field type (FieldInfo::accepts).
template <class F>
std::string fieldAccepts() {
    if constexpr (std::is_enum_v<F>) {
        return fieldAccepts<std::underlying_type_t<F>>();
    } else if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
        return "a whole number from " + std::to_string(std::numeric_limits<F>::min()) + " to " +
               std::to_string(std::numeric_limits<F>::max());
    } else if constexpr (std::is_floating_point_v<F>) {
        return std::is_same_v<F, float> ? "a number of at most 3.4e38 either side of 0"
                                        : "a number of at most 1.8e308 either side of 0";
    } else {
        return {};
    }
}

struct OpInfo {
    std::string name;
    std::function<void(Script&)> run;
};

struct ClassInfo {
    std::string name;
    std::vector<FieldInfo> fields;   // per instance
    std::vector<FieldInfo> statics;  // process-wide (one per device)
    std::vector<OpInfo> ops;
    // Shared objects (not scripts) give the single instance of a device here; null for scripts.
    void* (*sharedInstance)(Device&) = nullptr;

    const FieldInfo* field(std::string_view n) const;
    const FieldInfo* staticField(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// Every described class, by name. Filled at start-up by the registration macros below.
class ClassRegistry {
public:
    using Getter = const ClassInfo& (*)();
    static void add(Getter getter);
    static const ClassInfo* find(std::string_view name);
    static std::vector<const ClassInfo*> all();
};

struct ClassRegistrar {
    explicit ClassRegistrar(ClassRegistry::Getter g) { ClassRegistry::add(g); }
};

// How a field's type reads into and writes from a Value. Specialise for new field types.
template <class F, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static Value get(bool v) { return v; }
    static bool set(bool& f, const Value& v) { return v.isBool() ? (f = v.asBool(), true) : false; }
};
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static Value get(F v) { return static_cast<long long>(v); }
    // A value past the field's own range is refused, never cut to fit.
    static bool set(F& f, const Value& v) {
        return v.isInt() && std::in_range<F>(v.asInt()) ? (f = static_cast<F>(v.asInt()), true) : false;
    }
};
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_enum_v<F>>> {
    static Value get(F v) { return static_cast<long long>(v); }
    static bool set(F& f, const Value& v) {
        return v.isInt() && std::in_range<std::underlying_type_t<F>>(v.asInt()) ? (f = static_cast<F>(v.asInt()), true)
                                                                                : false;
    }
};
template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static Value get(F v) { return static_cast<double>(v); }
    static bool set(F& f, const Value& v) {
        if (!v.isNumber()) return false;
        const double d = v.asReal();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max()))) return false;  // also NaN
        f = static_cast<F>(d);
        return true;
    }
};
template <>
struct FieldTraits<std::string> {
    static Value get(const std::string& v) { return v; }
    static bool set(std::string& f, const Value& v) { return v.isText() ? (f = v.asText(), true) : false; }
};
template <>
struct FieldTraits<Vec3> {
    static Value get(Vec3 v) { return v; }
    static bool set(Vec3& f, const Value& v) { return v.isVec() ? (f = v.asVec(), true) : false; }
};
template <>
struct FieldTraits<SceneObject*> {
    static Value get(SceneObject* v) { return v; }
    static constexpr bool settable = false;
};
// A component reference prints as its object.
SceneObject* componentObject(const Component* c);
template <class F>
struct FieldTraits<F*, std::enable_if_t<std::is_base_of_v<Component, F>>> {
    static Value get(const F* v) { return componentObject(v); }
    static constexpr bool settable = false;
};
// A picture or a sound clip prints as its name, or none.
Value assetName(const Picture* picture);
Value assetName(const AudioClip* clip);
template <class A>
struct FieldTraits<std::shared_ptr<const A>,
                   std::enable_if_t<std::is_same_v<A, Picture> || std::is_same_v<A, AudioClip>>> {
    static Value get(const std::shared_ptr<const A>& a) { return assetName(a.get()); }
    static constexpr bool settable = false;
};
// A colour prints as its four 0-1 components, [r, g, b, a].
template <>
struct FieldTraits<Color> {
    static Value get(const Color& c) { return ValueList{Value(c.r), Value(c.g), Value(c.b), Value(c.a)}; }
    static constexpr bool settable = false;
};
// A handle prints as its object while that lives, and as none once it is gone.
template <class T>
struct FieldTraits<Handle<T>> {
    static Value get(const Handle<T>& h) {
        if constexpr (std::is_base_of_v<SceneObject, T>)
            return h.get();
        else if constexpr (std::is_base_of_v<Component, T>)
            return componentObject(h.get());
        else
            return componentObject(dynamic_cast<const Component*>(h.get()));
    }
    static constexpr bool settable = false;
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static Value get(const std::vector<E>& v) {
        ValueList out;
        out.reserve(v.size());
        for (const auto& e : v) out.push_back(FieldTraits<E>::get(e));
        return out;
    }
    static constexpr bool settable = false;
};

// Field types that refer to scene content.
template <class F>
struct IsReferenceField
    : std::bool_constant<std::is_pointer_v<F> &&
                         (std::is_base_of_v<SceneObject, std::remove_cvref_t<std::remove_pointer_t<F>>> ||
                          std::is_base_of_v<Component, std::remove_cvref_t<std::remove_pointer_t<F>>>)> {};
template <class T>
struct IsReferenceField<Handle<T>> : std::true_type {};
template <class E>
struct IsReferenceField<std::vector<E>> : IsReferenceField<E> {};

template <class F>
concept SettableField = requires(F& f, const Value& v) {
    { FieldTraits<F>::set(f, v) } -> std::same_as<bool>;
};

// Filled by each class's static `describe(ClassBuilder<T>&)`.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F>
    ClassBuilder& field(std::string name, F T::*member) {
        FieldInfo fi{std::move(name),
                     [member](const void* self) { return FieldTraits<F>::get(static_cast<const T*>(self)->*member); },
                     nullptr};
        if constexpr (SettableField<F>)
            fi.set = [member](void* self, const Value& v) {
                return FieldTraits<F>::set(static_cast<T*>(self)->*member, v);
            };
        fi.reference = IsReferenceField<F>::value;
        fi.accepts = fieldAccepts<F>();
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // Marks the field just described as one that may stay empty when its script starts (see
    // FieldInfo::optional).
    ClassBuilder& optional() {
        assert(!info_.fields.empty() && info_.fields.back().reference && "optional() follows a reference field");
        info_.fields.back().optional = true;
        return *this;
    }

    // A process-wide field, reached through the class's static accessor (which finds the current device).
    template <class F>
    ClassBuilder& staticField(std::string name, F& (*accessor)()) {
        FieldInfo fi{std::move(name), [accessor](const void*) { return FieldTraits<F>::get(accessor()); }, nullptr};
        if constexpr (SettableField<F>)
            fi.set = [accessor](void*, const Value& v) { return FieldTraits<F>::set(accessor(), v); };
        fi.accepts = fieldAccepts<F>();
        info_.statics.push_back(std::move(fi));
        return *this;
    }

    // A named operation. Routines (member functions returning Routine) start on the script when called.
    template <class R>
    ClassBuilder& op(std::string name, R (T::*fn)()) {
        info_.ops.push_back({std::move(name), [fn](Script& s) {
                                 assert(dynamic_cast<T*>(&s) && "an operation run on a script of another class");
                                 invokeMember(static_cast<T&>(s), fn);
                             }});
        return *this;
    }

private:
    template <class R>
    static void invokeMember(T& self, R (T::*fn)());

    ClassInfo& info_;
};

template <class T>
ClassInfo describeClass(const char* name) {
    ClassInfo info;
    info.name = name;
    ClassBuilder<T> b(info);
    T::describe(b);
    return info;
}

}  // namespace platform

// In a script class body: declares its class description.
#define LUDO_SCRIPT(Type)                                                                 \
public:                                                                                   \
    static const ::platform::ClassInfo& staticClassInfo();                                \
    const ::platform::ClassInfo& classInfo() const override { return staticClassInfo(); } \
                                                                                          \
private:

// In the class's source file: builds the description from Type::describe and registers it.
#define LUDO_REGISTER_SCRIPT(Type)                                                        \
    const ::platform::ClassInfo& Type::staticClassInfo() {                                \
        static const ::platform::ClassInfo info = ::platform::describeClass<Type>(#Type); \
        return info;                                                                      \
    }                                                                                     \
    static const ::platform::ClassRegistrar Type##_registrar_{&Type::staticClassInfo};

// For a shared object (not a script) whose single per-device instance is `Accessor(device)`
// returning Type&. Its describe() may list fields and process-wide fields; ops are not allowed.
#define LUDO_REGISTER_SHARED(Type, Accessor)                                                \
    static const ::platform::ClassInfo& Type##_classInfo_() {                               \
        static const ::platform::ClassInfo info = [] {                                      \
            auto i = ::platform::describeClass<Type>(#Type);                                \
            i.sharedInstance = [](::platform::Device& d) -> void* { return &Accessor(d); }; \
            return i;                                                                       \
        }();                                                                                \
        return info;                                                                        \
    }                                                                                       \
    static const ::platform::ClassRegistrar Type##_registrar_{&Type##_classInfo_};
