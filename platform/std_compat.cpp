// Floating-point texts for a standard library without them: the shortest round-trip digits found
// with printf's %e and read back with strtod, then laid out as the standard's to_chars lays them.
#include "platform/std_compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The shortest digits d1 d2 ... and exponent e with |value| = d1.d2... x 10^e that read back as
// `value` (as a float when `asFloat`).
void shortestDigits(double value, bool asFloat, std::string& digits, int& exponent) {
    char buf[64];
    // Nine significant digits tell any two floats apart and 17 any two doubles, so the last try
    // reads back even when every shorter one fails.
    const int most = asFloat ? 9 : 17;
    for (int p = 1; p <= most; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, value);
        // Floats are compared as floats: 0.1f widened to double is 0.10000000149..., yet "1e-01"
        // already reads back as the same float, giving digits "1" and exponent -1.
        const bool same =
            asFloat ? std::strtof(buf, nullptr) == static_cast<float>(value) : std::strtod(buf, nullptr) == value;
        if (same || p == most) break;
    }
    digits.clear();
    const char* c = buf;
    for (; *c && *c != 'e'; ++c)
        if (isDigit(*c)) digits.push_back(*c);
    exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string scientific(const std::string& digits, int exponent) {
    std::string out(1, digits[0]);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return out + e;
}

// printf's %f at the fewest decimals that read back as the value (as the standard's fixed form):
// a large value shows its exact whole digits.
std::string fixed(double value, bool asFloat) {
    std::vector<char> buf(400);
    for (int p = 0;; ++p) {
        const int n = std::snprintf(buf.data(), buf.size(), "%.*f", p, value);
        if (n < 0) return "0";
        // snprintf returns the length it needed without the terminator, so a result equal to the
        // buffer size is already cut short.
        if (static_cast<size_t>(n) >= buf.size()) {
            buf.resize(static_cast<size_t>(n) + 1);
            std::snprintf(buf.data(), buf.size(), "%.*f", p, value);
        }
        const bool same = asFloat ? std::strtof(buf.data(), nullptr) == static_cast<float>(value)
                                  : std::strtod(buf.data(), nullptr) == value;
        // The cap ends the loop for a value that never compares equal, such as NaN, though
        // ownToChars passes none in.
        if (same || p > 1100) return buf.data();
    }
}

}  // namespace

OwnToCharsResult ownToChars(char* first, char* last, double value, OwnCharsFormat format, bool asFloat) {
    std::string text;
    // Unlike a test for below zero, signbit also catches -0.0, which prints as "-0"; the digits
    // are then made from the magnitude alone.
    if (std::signbit(value)) text = "-";
    if (std::isnan(value)) {
        text += "nan";
    } else if (std::isinf(value)) {
        text += "inf";
    } else if (value == 0) {
        text += "0";
    } else {
        std::string digits;
        int exponent = 0;
        shortestDigits(std::fabs(value), asFloat, digits, exponent);
        std::string f = fixed(std::fabs(value), asFloat);
        if (format == OwnCharsFormat::general) {
            std::string s = scientific(digits, exponent);
            // Only a strictly shorter scientific form wins: 10000 ties with "1e+04" at five
            // characters and stays fixed, while 100000 becomes "1e+05".
            if (s.size() < f.size()) f = std::move(s);
        }
        text += f;
    }
    // When the room is too small nothing is written. On success no terminator is added, so the
    // caller must take the end from the returned pointer.
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    text.copy(first, text.size());
    return {first + text.size(), std::errc()};
}

OwnFromCharsResult ownFromChars(const char* first, const char* last, double& value, OwnCharsFormat format) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    auto word = [&](const char* w) {
        const char* q = p;
        // Setting bit 0x20 turns an ASCII capital into its small letter, so the words match in
        // either case; `w` must be given in small letters.
        for (; *w; ++w, ++q)
            if (q == last || (*q | 0x20) != *w) return static_cast<const char*>(nullptr);
        return q;
    };
    // The longer word goes first, or "infinity" would end after "inf" with "inity" left unread.
    if (const char* end = word("infinity") ? word("infinity") : word("inf")) {
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {end, std::errc()};
    }
    if (const char* end = word("nan")) {
        value = negative ? -NAN : NAN;
        return {end, std::errc()};
    }
    const char* q = p;
    int digits = 0;
    for (; q != last && isDigit(*q); ++q) ++digits;
    if (q != last && *q == '.')
        for (++q; q != last && isDigit(*q); ++q) ++digits;
    // One digit on either side of the point is enough, so "5." and ".5" pass while "-" and "."
    // fail with `value` untouched.
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (format == OwnCharsFormat::general && q != last && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        // An exponent counts only with a digit in it: "2e+" reads as 2 and the returned pointer
        // stays on the 'e'.
        if (e != last && isDigit(*e)) {
            while (e != last && isDigit(*e)) ++e;
            q = e;
        }
    }
    // strtod needs a terminated string, and the copy also confines it to the characters accepted
    // above: "0x10" gives just "0".
    const std::string text(first, q);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    // ERANGE can also mean a result too small, which is accepted as read; only overflow, as in
    // "1e400", fails and leaves `value` alone.
    if (errno == ERANGE && std::isinf(read)) return {q, std::errc::result_out_of_range};
    value = read;
    return {q, std::errc()};
}

}  // namespace platform
