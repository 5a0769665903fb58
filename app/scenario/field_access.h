// Finding the field that a scenario names: CLASS.FIELD or OBJECT:CLASS.FIELD.
#pragma once

#include <string>

#include "platform/reflect.h"
#include "platform/value.h"

namespace app::scenario {

class Context;

struct FieldRef {
    const platform::ClassInfo* cls = nullptr;
    const platform::FieldInfo* field = nullptr;
    void* self = nullptr;  // the instance; null for a process-wide field
};

// Resolves "CLASS.FIELD" or "OBJECT:CLASS.FIELD" on the current device, failing the scenario with
// what is missing. For CLASS.FIELD the class may be:
//   - a script class: FIELD of its first instance in the scene (active objects first, in creation
//     order, then hidden ones), or a process-wide field of the class;
//   - a shared object (ClassInfo::sharedInstance): FIELD of the device's instance, or a process-wide field.
// OBJECT:CLASS.FIELD is FIELD of the script of that class on the named object.
FieldRef resolveField(Context& ctx, const std::string& reference);

// Reads the field (on the current device).
platform::Value readField(Context& ctx, const FieldRef& ref);

// Converts a scenario word into a value of the same kind as `like` and sets the field; fails the
// scenario when the field cannot be set or the word does not fit.
void writeField(Context& ctx, const FieldRef& ref, const std::string& reference, const std::string& word, bool quoted);

}  // namespace app::scenario
