// OutsideLinks: defaults, and the values of the installation's release settings file.
#include "sharing/outside_links.h"

#include <cctype>

#include "online/lobby/release_settings.h"
#include "platform/device.h"
#include "platform/reflect.h"

namespace {

bool isWebAddress(const std::string& v) {
    if (v.size() > 500 || !(v.rfind("https://", 0) == 0 || v.rfind("http://", 0) == 0)) return false;
    for (const char c : v)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool isPackageId(const std::string& v) {
    if (v.empty() || v.size() > 150) return false;
    for (const char c : v)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return false;
    return true;
}

lobby::ReleaseSettingReader address(std::string OutsideLinks::*field) {
    return [field](platform::Device& d, const std::string& v) -> std::string {
        if (!isWebAddress(v)) return "must be an http(s) address without spaces";
        d.global<OutsideLinks>().*field = v;
        return {};
    };
}

lobby::ReleaseSettingReader package(std::string OutsideLinks::*field) {
    return [field](platform::Device& d, const std::string& v) -> std::string {
        if (!isPackageId(v)) return "must be a package identifier (letters, digits, '.' and '_')";
        d.global<OutsideLinks>().*field = v;
        return {};
    };
}

const lobby::ReleaseSettingRegistrar settings[] = {
    {"privacyPolicyUrl", address(&OutsideLinks::privacyPolicyUrl)},
    {"storeAppDetailsUrl", address(&OutsideLinks::storeAppDetailsUrl)},
    {"promotedGame1", package(&OutsideLinks::promotedGame1)},
    {"promotedGame2", package(&OutsideLinks::promotedGame2)},
    {"promotedGame3", package(&OutsideLinks::promotedGame3)},
};

}  // namespace

OutsideLinks& OutsideLinks::of(platform::Device& device) {
    OutsideLinks& links = device.global<OutsideLinks>();
    if (!links.loaded_) {
        links.loaded_ = true;
        lobby::loadReleaseSettings(device);
    }
    return links;
}

void OutsideLinks::describe(platform::ClassBuilder<OutsideLinks>& b) {
    b.field("privacyPolicyUrl", &OutsideLinks::privacyPolicyUrl)
        .field("storeAppDetailsUrl", &OutsideLinks::storeAppDetailsUrl)
        .field("promotedGame1", &OutsideLinks::promotedGame1)
        .field("promotedGame2", &OutsideLinks::promotedGame2)
        .field("promotedGame3", &OutsideLinks::promotedGame3);
}

LUDO_REGISTER_SHARED(OutsideLinks, OutsideLinks::of)
