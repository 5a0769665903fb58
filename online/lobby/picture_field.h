// How a picture field prints when inspected: its name, or none.
#pragma once

#include "platform/picture.h"
#include "platform/reflect.h"

namespace platform {
template <>
struct FieldTraits<PictureRef> {
    static Value get(const PictureRef& p) { return p ? Value(p->name) : Value(); }
    static constexpr bool settable = false;
};
}  // namespace platform
