// Printing values as traces show them, and reading scenario literals back into values.
#include "platform/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "platform/number_text.h"
#include "platform/object.h"
#include "platform/std_compat.h"

namespace platform {

namespace {
void appendReal(std::string& out, double d) {
    // The shortest general form of a double takes at most 24 characters (sign, 17 digits, point,
    // exponent), so the result's error code needs no check.
    char buf[64];
    const float f = static_cast<float>(d);
    // A value that came from a float field prints in the float's shortest form (0.8f → 0.8).
    const bool fromFloat = std::isfinite(d) && static_cast<double>(f) == d;
    // The overload chosen decides the digits: 0.8f held as a double would print 0.800000011920929
    // through the double one. Infinities and NaN take the double overload.
    const auto r = fromFloat ? toChars(buf, buf + sizeof buf, f) : toChars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

// Positions and scales are sums and products of float layout values (a scene unit of 2.4 gives
// 792.00006): printed to a thousandth of a unit, far below a pixel, so traces do not churn.
void appendCoordinate(std::string& out, float f) {
    double d = std::round(static_cast<double>(f) * 1000.0) / 1000.0;
    // -0.0004 rounds to -0.0, which compares equal to 0 and is replaced by a plain zero.
    if (d == 0) d = 0;  // no "-0"
    if (!std::isfinite(d)) d = f;
    char buf[64];
    const auto r = toChars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

// Escapes exactly what parseText turns back: quote, backslash and newline. Writing a newline as \n
// also keeps the printed value on one line.
void appendText(std::string& out, const std::string& s) {
    out.push_back('"');
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// Appends to one shared string, so nested lists print in place by calling this again for each
// element: [1, [2, 3]]. A new kind in Value::Storage needs its own overload in the visitor, and
// its own branch in parseValueLike if it is to be read back.
void append(std::string& out, const Value& v) {
    struct Visitor {
        std::string& out;
        void operator()(std::monostate) { out += "none"; }
        void operator()(bool b) { out += b ? "true" : "false"; }
        void operator()(long long i) { out += std::to_string(i); }
        void operator()(double d) { appendReal(out, d); }
        void operator()(const std::string& s) { appendText(out, s); }
        void operator()(Vec3 p) {
            out.push_back('(');
            appendCoordinate(out, p.x);
            out += ", ";
            appendCoordinate(out, p.y);
            out += ", ";
            appendCoordinate(out, p.z);
            out.push_back(')');
        }
        // The pointer is followed to get the name, so the object must still exist. A null prints
        // without quotes, which keeps it distinct from an object named "none".
        void operator()(SceneObject* o) {
            if (o)
                appendText(out, o->name());
            else
                out += "none";
        }
        void operator()(const ValueList& l) {
            out.push_back('[');
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (i) out += ", ";
                append(out, l[i]);
            }
            out.push_back(']');
        }
    };
    std::visit(Visitor{out}, v.v);
}

// Returns a view into the caller's characters, valid only as long as they are. A carriage return
// is dropped at the end only, where a line with a CRLF ending leaves one.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// `out` is written only on success; parseReal and parseVec keep the same rule, but parseText does
// not.
bool parseInt(std::string_view s, long long& out) {
    const auto v = readWholeNumber(s, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    if (v) out = *v;
    return v.has_value();
}

bool parseReal(std::string_view s, double& out) {
    constexpr double hi = std::numeric_limits<double>::max();
    const auto v = readRealNumber(s, -hi, hi);
    if (v) out = *v;
    return v.has_value();
}

// Clears `out` before anything can fail, so a rejected text leaves it empty or partly filled. Text
// not enclosed in quotes is taken as it stands, backslashes included; a lone quote character
// counts as such a text.
bool parseText(std::string_view s, std::string& out) {
    out.clear();
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        s = s.substr(1, s.size() - 2);
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c == '\\') {
                // A backslash just before the closing quote has nothing left to escape, so "abc\"
                // is rejected.
                if (++i == s.size()) return false;
                c = s[i] == 'n' ? '\n' : s[i];
            } else if (c == '"') {
                return false;  // an unescaped quote inside a quoted text
            }
            out.push_back(c);
        }
        return true;
    }
    out.assign(s);
    return true;
}

// Takes two or three numbers in parentheses; with two, z stays 0, so (1, 2) reads as (1, 2, 0).
bool parseVec(std::string_view s, Vec3& out) {
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    s = s.substr(1, s.size() - 2);
    float parts[3] = {0, 0, 0};
    int n = 0;
    while (true) {
        const auto comma = s.find(',');
        std::string_view piece = trim(s.substr(0, comma));
        double d;
        // The count is tested before the store below, so a fourth number is refused instead of
        // being written past the end of `parts`.
        if (n == 3 || !parseReal(piece, d)) return false;
        parts[n++] = static_cast<float>(d);
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    if (n < 2) return false;
    out = {parts[0], parts[1], parts[2]};
    return true;
}
}  // namespace

std::string formatValue(const Value& value) {
    std::string out;
    append(out, value);
    return out;
}

// The text alone does not settle the kind: 125 could be an int, a real or a text. Only the kind of
// `like` is consulted, not its value, and `out` changes only on success.
bool parseValueLike(const std::string& literal, const Value& like, Value& out) {
    const std::string_view s = trim(literal);
    if (like.isBool()) {
        if (s == "true") return out = Value(true), true;
        if (s == "false") return out = Value(false), true;
        return false;
    }
    if (like.isInt()) {
        long long i;
        if (!parseInt(s, i)) return false;
        out = Value(i);
        return true;
    }
    if (like.isReal()) {
        double d;
        if (!parseReal(s, d)) return false;
        out = Value(d);
        return true;
    }
    if (like.isText()) {
        // Parsed into a local because parseText empties its target even when it fails.
        std::string t;
        if (!parseText(s, t)) return false;
        out = Value(std::move(t));
        return true;
    }
    if (like.isVec()) {
        Vec3 p;
        if (!parseVec(s, p)) return false;
        out = Value(p);
        return true;
    }
    // None, scene objects and lists can be printed but are not read back, so a `like` of those
    // kinds fails for every literal.
    return false;
}

}  // namespace platform
