// Release settings that other modules add to "release_settings.cfg": each registers its keys with a
// reader, and StaticStrings' reading of the file hands it their values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class Device;
}

namespace lobby {

// Takes a setting's value for `device`; returns "" when it is accepted, otherwise why it is not
// (the file's reader then logs that, with the line, and the default stays).
using ReleaseSettingReader = std::function<std::string(platform::Device& device, const std::string& value)>;

// Adds a key (from a static initialiser). A key that StaticStrings reads itself cannot be added.
void addReleaseSetting(std::string key, ReleaseSettingReader reader);
// The reader of a key, or null.
const ReleaseSettingReader* findReleaseSetting(std::string_view key);

// Makes sure the device has read its release settings file (values arrive through the readers).
void loadReleaseSettings(platform::Device& device);

struct ReleaseSettingRegistrar {
    ReleaseSettingRegistrar(std::string key, ReleaseSettingReader reader) {
        addReleaseSetting(std::move(key), std::move(reader));
    }
};

}  // namespace lobby
