// The class registry and lookups in class descriptions.
#include "platform/reflect.h"

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/picture.h"

namespace platform {

// Finds class descriptions and their members by name, and turns asset and component pointers into
// values or objects that can be shown. Registrars add getter functions at start-up; find and all
// call them to reach the descriptions. Lookups scan in order of registration, take the first match
// and give null when there is none.
Value assetName(const Picture* picture) { return picture ? Value(picture->name) : Value(); }
Value assetName(const AudioClip* clip) { return clip ? Value(clip->name) : Value(); }

namespace {
template <class T>
const T* byName(const std::vector<T>& list, std::string_view n) {
    // The result points into the vector, so it is valid only while that list stays unchanged.
    for (const auto& e : list)
        if (e.name == n) return &e;
    return nullptr;
}

std::vector<ClassRegistry::Getter>& getters() {
    // Built on first call, so registrars in different source files can add to it whichever of them
    // is initialised first.
    static std::vector<ClassRegistry::Getter> list;
    return list;
}
}  // namespace

const FieldInfo* ClassInfo::field(std::string_view n) const { return byName(fields, n); }
const FieldInfo* ClassInfo::staticField(std::string_view n) const { return byName(statics, n); }
const OpInfo* ClassInfo::op(std::string_view n) const { return byName(ops, n); }

void ClassRegistry::add(Getter getter) { getters().push_back(getter); }

const ClassInfo* ClassRegistry::find(std::string_view name) {
    for (Getter g : getters()) {
        const ClassInfo& info = g();
        if (info.name == name) return &info;
    }
    return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::all() {
    std::vector<const ClassInfo*> out;
    out.reserve(getters().size());
    for (Getter g : getters()) out.push_back(&g());
    return out;
}

SceneObject* componentObject(const Component* c) { return c ? &c->gameObject() : nullptr; }

}  // namespace platform
