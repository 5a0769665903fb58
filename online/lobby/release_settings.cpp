// The table of release settings that modules add.
#include "online/lobby/release_settings.h"

#include <map>

#include "online/lobby/static_strings.h"

namespace lobby {
namespace {
// Maps setting keys to their readers. The map is created on first use, so static initialisers in
// other source files can add keys whatever order they run in.
std::map<std::string, ReleaseSettingReader, std::less<>>& table() {
    static std::map<std::string, ReleaseSettingReader, std::less<>> t;
    return t;
}
}  // namespace

// Adding a key twice replaces the earlier reader.
void addReleaseSetting(std::string key, ReleaseSettingReader reader) { table()[std::move(key)] = std::move(reader); }

// The pointer stays valid while further keys are added, as std::map does not move its elements.
const ReleaseSettingReader* findReleaseSetting(std::string_view key) {
    const auto it = table().find(key);
    return it == table().end() ? nullptr : &it->second;
}

void loadReleaseSettings(platform::Device& device) { StaticStrings::of(device); }

}  // namespace lobby
