// Fuzz target: the release-settings reader. Any bytes as "release_settings.cfg": every identifier
// the device then uses has its accepted form (a malformed value keeps the default), the hidden name
// code is 1 to 100 characters, and the values read, written back as a settings file, read again
// to the same values without a single warning. One input in sixteen goes through the file itself,
// which must read as its text does.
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

// Reads the text as a device's first use of its constants reads the settings file: from the file
// itself when `viaFile`, else from the text directly (the same reading, without the file system).
Values readSettings(const std::string& text, bool viaFile) {
    platform::Device& d = device();
    d.global<StaticStrings>() = StaticStrings();
    logLines.clear();
    platform::DeviceScope scope(d);
    if (viaFile) {
        std::ofstream(d.config().dataFolder + "/" + StaticStrings::releaseSettingsFile,
                      std::ios::binary | std::ios::trunc)
            << text;
        StaticStrings::of(d);
    } else {
        d.global<StaticStrings>().applyReleaseSettings(d, text);
    }
    return {StaticStrings::PlayFabTitleID(), StaticStrings::PhotonAppID(), StaticStrings::PhotonChatID(),
            StaticStrings::addCoinsHackString()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const Values defaults = readSettings("", true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The file itself on one input in sixteen (always on the first, so a saved input replays it).
    static unsigned inputs = 0;
    const bool viaFile = inputs++ % 16 == 0;
    const Values v = readSettings(text, viaFile);
    const std::vector<std::string> warnings = logLines;
    for (const auto& line : warnings) FUZZ_CHECK(line.find(StaticStrings::releaseSettingsFile) != std::string::npos);
    FUZZ_CHECK(StaticStrings::isTitleIdForm(v.title));
    FUZZ_CHECK(StaticStrings::isApplicationIdForm(v.app));
    FUZZ_CHECK(StaticStrings::isApplicationIdForm(v.chat));
    FUZZ_CHECK(!v.hack.empty() && v.hack.size() <= 100);
    FUZZ_CHECK(v.hack.find('#') == std::string::npos && v.hack.find('\n') == std::string::npos);
    // Only a line naming a setting changes it.
    bool namesOne = false;
    for (const char* key : {"PlayFabTitleID", "PhotonAppID", "PhotonChatID", "addCoinsHackString"})
        namesOne = namesOne || text.find(key) != std::string::npos;
    if (!namesOne) FUZZ_CHECK(v == defaults);
    if (viaFile) {
        FUZZ_CHECK(readSettings(text, false) == v);
        FUZZ_CHECK(logLines == warnings);
    }

    const std::string written = "PlayFabTitleID = " + v.title + "\nPhotonAppID = " + v.app +
                                "\nPhotonChatID = " + v.chat + "\naddCoinsHackString = " + v.hack + "\n";
    const Values again = readSettings(written, false);
    FUZZ_CHECK(logLines.empty());
    FUZZ_CHECK(again == v);
    return 0;
}
