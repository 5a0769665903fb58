// The text form of a match log's entries.
#include "rules/logged_event.h"

#include <charconv>

namespace rules {

std::string packLogEntry(const LogEntry& e) {
    std::string out = std::to_string(e.departure ? 0 : e.code) + ';';
    if (e.departure) return out + "d;" + e.sender + ";0";
    if (const auto* i = std::get_if<int32_t>(&e.content)) return out + "i;" + e.sender + ';' + std::to_string(*i);
    if (const auto* t = std::get_if<std::string>(&e.content)) return out + "t;" + e.sender + ';' + *t;
    return out + "n;" + e.sender + ';';
}

std::optional<LogEntry> unpackLogEntry(const std::string& text) {
    const auto a = text.find(';');
    if (a == std::string::npos || a + 3 > text.size() || text[a + 2] != ';') return std::nullopt;
    const auto b = a + 2;
    const auto c = text.find(';', b + 1);
    if (c == std::string::npos) return std::nullopt;
    int code = -1;
    if (std::from_chars(text.data(), text.data() + a, code).ptr != text.data() + a || code < 0 || code > 255)
        return std::nullopt;
    LogEntry e;
    e.code = static_cast<uint8_t>(code);
    e.sender = text.substr(b + 1, c - b - 1);
    const std::string rest = text.substr(c + 1);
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
            if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size()) return std::nullopt;
            e.content = v;
            return e;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace rules
