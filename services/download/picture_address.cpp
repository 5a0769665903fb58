// The picture address check.
#include "services/download/picture_address.h"

#include <cctype>
#include <string_view>

namespace services {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string pictureAddressProblem(const std::string& address, bool allowHttp) {
    if (address.empty()) return "no picture address";
    if (address.size() > kMaxPictureAddressLength)
        return "a picture address has at most " + std::to_string(kMaxPictureAddressLength) + " characters";
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f) return "a picture address is printable ASCII without spaces";
    }
    if (startsWithNoCase(address, "https://")) return address.size() > 8 ? "" : "a picture address names a host";
    if (startsWithNoCase(address, "http://")) {
        if (!allowHttp) return "picture addresses must use https:// (plain http:// is not allowed)";
        return address.size() > 7 ? "" : "a picture address names a host";
    }
    return "picture addresses must use https://";
}

}  // namespace services
