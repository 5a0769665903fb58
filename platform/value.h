// A dynamically typed value: what reflection reads and writes, and what key/value argument lists carry.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/math.h"

namespace platform {

class SceneObject;

struct Value;
using ValueList = std::vector<Value>;

// Kinds: none, bool, int, real, text, vector, scene object (by pointer; null prints as none), list.
struct Value {
    using Storage = std::variant<std::monostate, bool, long long, double, std::string, Vec3, SceneObject*, ValueList>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(static_cast<long long>(i)) {}
    Value(long long i) : v(i) {}
    Value(unsigned i) : v(static_cast<long long>(i)) {}
    Value(float f) : v(static_cast<double>(f)) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(Vec3 p) : v(p) {}
    Value(SceneObject* o) : v(o) {}
    Value(ValueList l) : v(std::move(l)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    bool isBool() const { return std::holds_alternative<bool>(v); }
    bool isInt() const { return std::holds_alternative<long long>(v); }
    bool isReal() const { return std::holds_alternative<double>(v); }
    bool isNumber() const { return isInt() || isReal(); }
    bool isText() const { return std::holds_alternative<std::string>(v); }
    bool isVec() const { return std::holds_alternative<Vec3>(v); }
    bool isObject() const { return std::holds_alternative<SceneObject*>(v); }
    bool isList() const { return std::holds_alternative<ValueList>(v); }

    bool asBool() const { return std::get<bool>(v); }
    long long asInt() const { return isInt() ? std::get<long long>(v) : static_cast<long long>(std::get<double>(v)); }
    double asReal() const { return isReal() ? std::get<double>(v) : static_cast<double>(std::get<long long>(v)); }
    const std::string& asText() const { return std::get<std::string>(v); }
    Vec3 asVec() const { return std::get<Vec3>(v); }
    SceneObject* asObject() const { return std::get<SceneObject*>(v); }
    const ValueList& asList() const { return std::get<ValueList>(v); }
};

// Prints as scenario traces do: texts in double quotes (with \" and \\ escaped), integers and reals in
// decimal, true/false, none, (x, y, z), a scene object by its name in double quotes, a list as
// [a, b, ...]. A real prints in the shortest form that reads back; one that is exactly a float (a float
// field) in the float's shortest form, so 0.8f prints "0.8"; an integral real has no fraction ("125").
// Very large or small ones use an exponent ("1.5e-07").
std::string formatValue(const Value& value);

// Parses a scenario literal into a value of the same kind as `like` (bool, int, real or text; texts
// may be quoted). Returns false when the literal does not fit that kind.
bool parseValueLike(const std::string& literal, const Value& like, Value& out);

}  // namespace platform
