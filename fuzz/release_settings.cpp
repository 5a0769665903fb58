// Fuzz target: the release-settings reader. Any bytes as "release_settings.cfg": every identifier
// the device then uses has its accepted form (a malformed value keeps the default), the hidden name
// code is 1 to 100 characters, and the values read, written back as a settings file, read again
// to the same values without a single warning.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/check.h"
#include "fuzz/support/scratch_folder.h"
#include "online/lobby/static_strings.h"
#include "platform/device.h"

namespace {

struct Values {
    std::string title, app, chat, hack;
    bool operator==(const Values&) const = default;
};

std::vector<std::string> logLines;

platform::Device& device() {
    static platform::Device* d = [] {
        platform::DeviceConfig config;
        config.seed = 1;
        config.dataFolder = fuzz::scratchFolder() + "/release";
        auto* made = new platform::Device(config);
        made->setTraceSink([](std::string_view line) { logLines.emplace_back(line); });
        return made;
    }();
    return *d;
}

// Reads the file as a device's first use of its constants does.
Values readSettings(const std::string& text) {
    platform::Device& d = device();
    std::ofstream(d.config().dataFolder + "/" + StaticStrings::releaseSettingsFile, std::ios::binary | std::ios::trunc)
        << text;
    d.global<StaticStrings>() = StaticStrings();
    logLines.clear();
    platform::DeviceScope scope(d);
    StaticStrings::of(d);
    return {StaticStrings::PlayFabTitleID(), StaticStrings::PhotonAppID(), StaticStrings::PhotonChatID(),
            StaticStrings::addCoinsHackString()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const Values defaults = readSettings("");
    const Values v = readSettings(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& line : logLines) FUZZ_CHECK(line.find(StaticStrings::releaseSettingsFile) != std::string::npos);
    FUZZ_CHECK(StaticStrings::isTitleIdForm(v.title));
    FUZZ_CHECK(StaticStrings::isApplicationIdForm(v.app));
    FUZZ_CHECK(StaticStrings::isApplicationIdForm(v.chat));
    FUZZ_CHECK(!v.hack.empty() && v.hack.size() <= 100);
    FUZZ_CHECK(v.hack.find('#') == std::string::npos && v.hack.find('\n') == std::string::npos);
    // Only a line naming a setting changes it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool namesOne = false;
    for (const char* key : {"PlayFabTitleID", "PhotonAppID", "PhotonChatID", "addCoinsHackString"})
        namesOne = namesOne || text.find(key) != std::string::npos;
    if (!namesOne) FUZZ_CHECK(v == defaults);

    const std::string written = "PlayFabTitleID = " + v.title + "\nPhotonAppID = " + v.app +
                                "\nPhotonChatID = " + v.chat + "\naddCoinsHackString = " + v.hack + "\n";
    const Values again = readSettings(written);
    FUZZ_CHECK(logLines.empty());
    FUZZ_CHECK(again == v);
    return 0;
}
