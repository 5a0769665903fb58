// How a colour field prints when inspected: its four 0-1 components as a list [r, g, b, a].
#pragma once

#include "platform/math.h"
#include "platform/reflect.h"

namespace platform {
template <>
struct FieldTraits<Color> {
    static Value get(const Color& c) { return ValueList{Value(c.r), Value(c.g), Value(c.b), Value(c.a)}; }
    static constexpr bool settable = false;
};
}  // namespace platform
