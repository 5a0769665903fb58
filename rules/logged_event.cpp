// The text form of a match log's entries.
#include "rules/logged_event.h"

#include <charconv>

namespace rules {

// Turns a log entry into one line of text and back. Both directions depend on the content being
// the last field: a text may then hold semicolons, while the sender may not. The entry's time is
// not written, so an unpacked entry has at 0.
std::string packLogEntry(const LogEntry& e) {
    const std::string who = e.sender + ';' + std::to_string(e.actor) + ';';
    const std::string code = std::to_string(e.departure ? 0 : e.code) + ';';
    if (e.departure) return code + "d;" + who + "0";
    if (const auto* i = std::get_if<int32_t>(&e.content)) return code + "i;" + who + std::to_string(*i);
    if (const auto* t = std::get_if<std::string>(&e.content)) return code + "t;" + who + *t;
    return code + "n;" + who;
}

std::optional<LogEntry> unpackLogEntry(const std::string& text) {
    const auto a = text.find(';');
    // Makes sure the kind is exactly one character before it is read. In "50;i;p1;2;6", a is 2, b
    // 4, c 7 and d 9.
    if (a == std::string::npos || a + 3 > text.size() || text[a + 2] != ';') return std::nullopt;
    const auto b = a + 2;
    const auto c = text.find(';', b + 1);
    if (c == std::string::npos) return std::nullopt;
    int code = -1;
    // Parsed as an int so that 300 is refused instead of wrapping in the uint8_t. An empty or
    // overflowing number leaves code at -1 and is refused too.
    if (std::from_chars(text.data(), text.data() + a, code).ptr != text.data() + a || code < 0 || code > 255)
        return std::nullopt;
    const auto d = text.find(';', c + 1);
    if (d == std::string::npos) return std::nullopt;
    LogEntry e;
    e.code = static_cast<uint8_t>(code);
    e.sender = text.substr(b + 1, c - b - 1);
    const auto actor = std::from_chars(text.data() + c + 1, text.data() + d, e.actor);
    if (d == c + 1 || actor.ec != std::errc() || actor.ptr != text.data() + d || e.actor < 0) return std::nullopt;
    const std::string rest = text.substr(d + 1);
    switch (text[a + 1]) {
        case 'd':
            e.departure = true;
            return e;
        case 'n':
            if (!rest.empty()) return std::nullopt;
            return e;
        case 't':
            e.content = rest;
            return e;
        case 'i': {
            int32_t v = 0;
            const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v);
            // The whole rest must be the number, so "6x" is refused.
            if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size()) return std::nullopt;
            e.content = v;
            return e;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace rules
