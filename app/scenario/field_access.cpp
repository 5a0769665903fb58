// Resolution, reading and writing of the fields that scenarios name.
#include "app/scenario/field_access.h"

#include "app/scenario/commands.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/script.h"

namespace app::scenario {
namespace {

// Turns the name a scenario gives into a class description, a field description and an instance
// address, then reads or writes through them. resolveField does the lookup and ends the scenario
// at the first part it cannot find; readField and writeField take its result and open a device
// scope around the field's getter and setter. The address is a raw pointer, so a result is meant
// for use at once, within the same command.
const char* kindName(const platform::Value& v) {
    if (v.isBool()) return "bool";
    if (v.isInt()) return "int";
    if (v.isReal()) return "real";
    if (v.isText()) return "text";
    if (v.isVec()) return "vector";
    if (v.isObject()) return "object";
    if (v.isList()) return "list";
    return "none";
}

// The script of class `cls` on `object`, or null.
platform::Script* scriptOn(const platform::SceneObject& object, const platform::ClassInfo& cls) {
    // Descriptors are compared by address, so a script matches only if its classInfo() is this
    // very object; a derived class with its own descriptor does not.
    for (const auto& c : object.components())
        if (auto* s = dynamic_cast<platform::Script*>(c.get()); s && &s->classInfo() == &cls) return s;
    return nullptr;
}

// The first active match wins at once, and the first hidden one is kept as a fallback: with hidden
// A, active B and active C the answer is B, and with all three hidden it is A.
platform::Script* firstInstance(platform::Device& device, const platform::ClassInfo& cls) {
    platform::Script* hidden = nullptr;
    for (platform::SceneObject* o : device.scenes().objects()) {
        if (o->destroyed()) continue;
        if (platform::Script* s = scriptOn(*o, cls)) {
            if (o->activeInHierarchy()) return s;
            if (!hidden) hidden = s;
        }
    }
    return hidden;
}

// The fields of a class are described for the most derived type: its address is the object's.
void* selfOf(platform::Script* s) { return dynamic_cast<void*>(s); }

const platform::ClassInfo& findClass(Context& ctx, const std::string& name) {
    const platform::ClassInfo* cls = platform::ClassRegistry::find(name);
    if (!cls) ctx.fail("unknown class \"" + name + "\"");
    return *cls;
}

void splitClassField(Context& ctx, const std::string& reference, std::string& cls, std::string& field) {
    // The split is at the first dot, so "A.b.c" gives class "A" and field "b.c"; ".b" and "A." are
    // refused.
    const auto dot = reference.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == reference.size())
        ctx.fail("\"" + reference + "\" is not CLASS.FIELD");
    cls = reference.substr(0, dot);
    field = reference.substr(dot + 1);
}

}  // namespace

FieldRef resolveField(Context& ctx, const std::string& reference) {
    platform::Device& device = ctx.device();
    // The first colon is split off before any dot is looked for, so an object's name may contain
    // dots but no colon.
    const auto colon = reference.find(':');
    std::string clsName, fieldName;
    if (colon != std::string::npos) {
        if (colon == 0) ctx.fail("\"" + reference + "\" is not OBJECT:CLASS.FIELD");
        const std::string objectName = reference.substr(0, colon);
        splitClassField(ctx, reference.substr(colon + 1), clsName, fieldName);
        const platform::ClassInfo& cls = findClass(ctx, clsName);
        platform::SceneObject& object = ctx.object(objectName);
        platform::Script* s = scriptOn(object, cls);
        if (!s) ctx.fail("object \"" + objectName + "\" has no " + clsName + " script");
        // An instance field hides a process-wide one of the same name.
        if (const platform::FieldInfo* f = cls.field(fieldName)) return {&cls, f, selfOf(s)};
        if (const platform::FieldInfo* f = cls.staticField(fieldName)) return {&cls, f, nullptr};
        ctx.fail("class " + clsName + " has no field \"" + fieldName + "\"");
    }
    splitClassField(ctx, reference, clsName, fieldName);
    const platform::ClassInfo& cls = findClass(ctx, clsName);
    if (const platform::FieldInfo* f = cls.field(fieldName)) {
        if (cls.sharedInstance) {
            // This scope ends with the return.
            platform::DeviceScope scope(device);
            return {&cls, f, cls.sharedInstance(device)};
        }
        platform::Script* s = firstInstance(device, cls);
        if (!s) ctx.fail("no " + clsName + " script in the scene (for its field \"" + fieldName + "\")");
        return {&cls, f, selfOf(s)};
    }
    if (const platform::FieldInfo* f = cls.staticField(fieldName)) return {&cls, f, nullptr};
    ctx.fail("class " + clsName + " has no field \"" + fieldName + "\"");
}

platform::Value readField(Context& ctx, const FieldRef& ref) {
    platform::DeviceScope scope(ctx.device());
    return ref.field->get(ref.self);
}

void writeField(Context& ctx, const FieldRef& ref, const std::string& reference, const std::string& word, bool quoted) {
    if (!ref.field->set) ctx.fail(reference + " cannot be set");
    platform::DeviceScope scope(ctx.device());
    // The present value decides which kind of word is accepted.
    const platform::Value like = ref.field->get(ref.self);
    platform::Value value;
    if (like.isText()) {
        // Text takes the word as it stands, so 5 and "5" store the same.
        value = word;
    } else if (quoted && !like.isVec()) {  // a vector may be quoted for its spaces: "(1, 2, 3)"
        ctx.fail("a quoted text does not fit " + reference + ", which holds a " + kindName(like));
    } else if (!platform::parseValueLike(word, like, value)) {
        ctx.fail("\"" + word + "\" does not fit " + reference + ", which holds a " + kindName(like) +
                 (ref.field->accepts.empty() ? std::string() : " (" + ref.field->accepts + ")"));
    }
    // A word of the right kind can still be turned down by the setter itself.
    if (!ref.field->set(ref.self, value))
        ctx.fail("\"" + word + "\" does not fit " + reference +
                 (ref.field->accepts.empty() ? std::string() : ", which takes " + ref.field->accepts));
}

}  // namespace app::scenario
