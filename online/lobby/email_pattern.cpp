// The e-mail address pattern: split at the last "@" (neither domain form holds one), then each side
// checked character by character.
#include "online/lobby/email_pattern.h"

#include <string_view>

namespace lobby {
namespace {

// Decides whether a text has the form of an e-mail address, without looking anything up.
// isEmailAddress() cuts it in two and picks a checker for each side by its first character: a
// quote or not before the "@", a square bracket or not after it. Both sides must pass.
bool isLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isAsciiLetter(c) || isDigit(c) || c == '_'; }

bool quotedLocal(std::string_view s) {
    // The opening quote, at least one character, the closing quote; no line break inside.
    if (s.size() < 3 || s.front() != '"' || s.back() != '"') return false;
    // A backslash here would escape the closing quote and leave the text open.
    if (s[s.size() - 2] == '\\') return false;
    for (std::size_t i = 1; i + 1 < s.size(); ++i)
        if (s[i] == '\n') return false;
    return true;
}

bool plainLocal(std::string_view s) {
    static constexpr std::string_view symbols = "-!#$%&'*+/=?^`{}|~";
    // The first and last characters are held to a narrower set than the inner ones: "aBc" passes,
    // "Abc" and "a_" do not. This also rules out a dot at either end.
    if (s.empty() || !isLowerOrDigit(s.front()) || !isLowerOrDigit(s.back())) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            if (i + 1 < s.size() && s[i + 1] == '.') return false;
        } else if (!isWordChar(c) && symbols.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool ipDomain(std::string_view s) {
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
    s = s.substr(1, s.size() - 2);
    int groups = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != '.') {
            if (!isDigit(s[i])) return false;
            continue;
        }
        const std::size_t len = i - start;
        if (len < 1 || len > 3) return false;
        ++groups;
        start = i + 1;
    }
    return groups == 4;
}

bool nameDomain(std::string_view s) {
    const std::size_t lastDot = s.rfind('.');
    if (lastDot == std::string_view::npos || lastDot == 0) return false;
    const std::string_view last = s.substr(lastDot + 1);
    if (last.size() < 2 || last.size() > 24 || !isLowerOrDigit(last.front()) || !isLowerOrDigit(last.back()))
        return false;
    for (const char c : last)
        if (!isLowerOrDigit(c) && c != '-') return false;
    // Every label before the final one, each ended by its dot.
    std::size_t start = 0;
    // find() always meets a dot, as start is not past lastDot. For "mail.example.com" the labels
    // "mail" and "example" are checked, then start becomes 13, past lastDot at 12, and the loop
    // ends.
    while (start <= lastDot) {
        const std::size_t dot = s.find('.', start);
        const std::string_view label = s.substr(start, dot - start);
        if (label.empty() || !isLowerOrDigit(label.front())) return false;
        for (const char c : label)
            if (!isWordChar(c) && c != '-') return false;
        start = dot + 1;
    }
    return true;
}

}  // namespace

bool isEmailAddress(std::string_view text) {
    // Taking the last "@" lets a quoted local part hold one itself, as in "a@b"@example.com.
    const std::size_t at = text.rfind('@');
    if (at == std::string_view::npos) return false;
    const std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
    // An empty side goes to the plain checker, which refuses it.
    const bool localOk = !local.empty() && local.front() == '"' ? quotedLocal(local) : plainLocal(local);
    if (!localOk) return false;
    return !domain.empty() && domain.front() == '[' ? ipDomain(domain) : nameDomain(domain);
}

}  // namespace lobby
