// Reading a server address: "HOST:PORT" or "tls://HOST:PORT", where HOST is a host name, an IPv4
// address or an IPv6 address in brackets. Anything else is refused here, at start, with the reason,
// rather than when the first connection fails.
#include <cctype>
#include <string_view>

#include "platform/number_text.h"
#include "services/net/asio.h"
#include "services/net/net_services.h"

namespace services::net {
namespace {

constexpr std::size_t kMaxHostName = 253;  // DNS
constexpr std::size_t kMaxLabel = 63;

// The value as a message may quote it: printable ASCII, other bytes as \xNN, at most 64 characters.
std::string shown(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const char ch : text.substr(0, 64)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    if (text.size() > 64) out += "...";
    return out;
}

bool hostName(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostName) return false;
    bool allDigits = true;
    std::size_t label = 0;
    char prev = '.';
    for (const char c : host) {
        if (c == '.') {
            if (label == 0 || prev == '-') return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            if (label == 0 && c == '-') return false;
            if (++label > kMaxLabel) return false;
            if (!std::isdigit(static_cast<unsigned char>(c))) allDigits = false;
        } else {
            return false;
        }
        prev = c;
    }
    // Digits and dots only: an IPv4 address, which it was not if we got here from the caller.
    return label > 0 && prev != '-' && !allDigits;
}

// "" when `host` (brackets included for IPv6) can be connected to, else why not.
std::string hostProblem(const std::string& host) {
    std::error_code ec;
    // The address parsers stop at a NUL byte: every byte is checked here first.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        const std::string inside = host.substr(1, host.size() - 2);
        const bool plain = !inside.empty() && inside.find_first_not_of("0123456789abcdefABCDEF:.") == std::string::npos;
        if (plain) asio::ip::make_address_v6(inside, ec);
        return plain && !ec ? "" : "\"" + shown(host) + "\" is not an IPv6 address";
    }
    for (const char c : host)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return "the host \"" + shown(host) + "\" is not a host name (letters, digits, '-' and '.', at most " +
                   std::to_string(kMaxHostName) + " characters) or an IP address";
    asio::ip::make_address_v4(host, ec);
    if (!ec) return {};
    if (host.find_first_of("[]:") != std::string::npos)
        return "the host \"" + shown(host) + "\" is not a host name, and an IPv6 address goes in brackets ([::1]:7450)";
    if (!hostName(host))
        return "the host \"" + shown(host) + "\" is not a host name (letters, digits, '-' and '.', at most " +
               std::to_string(kMaxHostName) + " characters) or an IP address";
    return {};
}

}  // namespace

bool parseServerAddress(const std::string& address, LinkConfig& config, std::string& error) {
    const std::string form =
        "must be HOST:PORT or tls://HOST:PORT (a port from 1 to 65535), not \"" + shown(address) + "\"";
    // tls:// everywhere; ws:// and wss:// in a web page, whose link is a WebSocket (tls:// is wss:// there).
    bool tls = false;
    std::string text = address;
    for (const auto& [scheme, secure] : {std::pair{"tls://", true}, {"wss://", true}, {"ws://", false}}) {
        if (!address.starts_with(scheme)) continue;
#if !defined(__EMSCRIPTEN__)
        if (std::string_view(scheme) != "tls://") {
            error = "ws:// and wss:// addresses are the browser's; here HOST:PORT or tls://HOST:PORT, not \"" +
                    shown(address) + "\"";
            return false;
        }
#endif
        tls = secure;
        text = address.substr(std::string_view(scheme).size());
        if (std::string_view(scheme) != "tls://" && text.ends_with('/')) text.pop_back();
        break;
    }
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = form;
        return false;
    }
    const std::string host = text.substr(0, colon), port = text.substr(colon + 1);
    const auto value = platform::readWholeNumber(port, 1, 65535);
    if (!value) {
        error = form;
        return false;
    }
    if (const std::string why = hostProblem(host); !why.empty()) {
        error = form + ": " + why;
        return false;
    }
    config.tls = tls;
    config.host = host.front() == '[' ? host.substr(1, host.size() - 2) : host;
    config.port = static_cast<uint16_t>(*value);
    return true;
}

}  // namespace services::net
