// OutsideLinks: the addresses the app opens outside itself (release settings): the privacy-policy
// page and the store pages of the maker's other games.
#pragma once

#include <string>

namespace platform {
class Device;
template <class T>
class ClassBuilder;
}  // namespace platform

// Defaults below; an installation may replace them in "outside_links.cfg" of the data folder
// (lines "key = value", '#' starts a comment), read on first use. Only http(s) addresses and
// package identifiers of letters, digits, '.' and '_' are taken; anything else is logged and the
// default kept.
class OutsideLinks {
public:
    static OutsideLinks& of(platform::Device& device);
    static void describe(platform::ClassBuilder<OutsideLinks>& b);

    std::string privacyPolicyUrl = "https://ludoria.example/privacy-policy";
    // The store's app-details page, followed by a package identifier.
    std::string storeAppDetailsUrl = "https://play.google.com/store/apps/details?id=";
    std::string promotedGame1 = "com.ludoria.carrom";
    std::string promotedGame2 = "com.ludoria.snakes";
    std::string promotedGame3 = "com.ludoria.chess";

    static constexpr const char* settingsFile = "outside_links.cfg";

private:
    void load(platform::Device& device);
    bool loaded_ = false;
};
