// Refusing an invisible video driver that SDL chose on its own.
#include "app/window/display_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

// Compares without regard to case, so "Dummy" matches "dummy". The casts matter because tolower is
// undefined for a negative char.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

bool refuseVideoDriver(std::string_view started, const char* requested) {
    if (!sameName(started, "offscreen") && !sameName(started, "dummy")) return false;
    std::string_view list = requested ? requested : "";
    // Walks the list entry by entry. With "x11, dummy" and a started "dummy", x11 does not match,
    // the second entry matches once its blank is trimmed, and the driver is accepted. A null or
    // empty list refuses it.
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (sameName(trimmed(list.substr(0, comma)), started)) return false;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return true;
}

bool preferSoftwareRenderer(const char* requested) {
    if (requested && *requested) return false;  // SDL follows the user's choice itself
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    // A missing folder sets the error code instead of throwing, so the loop runs zero times and
    // the answer is true. An entry such as card0 alone does not count, renderD128 does.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#else
    return false;
#endif
}

}  // namespace app
