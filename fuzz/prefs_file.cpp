// Fuzz target: the preference-file reader. Any bytes as the store's file: either the store opens
// with the file's values, or it logs the damage, keeps the file aside whole and starts empty. What
// it opened and writes back is a fixed point: a second store reads the same values from it and
// writes the very same bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz/support/check.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

// Writes the store's values back to its file (a change, then its undoing); false when the file
// itself holds the probe key.
bool forceSave(platform::Prefs& prefs) {
    const char* probe = "\x01probe";
    if (prefs.hasKey(probe)) return false;
    prefs.setInt(probe, 1);
    prefs.deleteKey(probe);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static platform::Device* device = [] {
        platform::DeviceConfig config;
        config.seed = 1;
        return new platform::Device(config);
    }();
    static std::vector<std::string> logLines;
    static const bool sinkSet = [] {
        device->setTraceSink([](std::string_view line) { logLines.emplace_back(line); });
        return true;
    }();
    (void)sinkSet;
    logLines.clear();

    const std::string file = fuzz::scratchFolder() + "/prefs.json";
    const std::string aside = file + ".damaged-1";
    std::error_code ec;
    std::filesystem::remove(aside, ec);
    writeFile(file, data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);

    // What the file holds, read independently: the keys a good file must bring.
    nlohmann::json doc;
    bool good = false;
    try {
        doc = nlohmann::json::parse(original);
        good = doc.is_object();
    } catch (const std::exception&) {
    }

    platform::Prefs prefs(*device, file);
    const bool damaged = std::filesystem::exists(aside);
    FUZZ_CHECK(damaged == !logLines.empty());
    if (damaged) {
        // Nothing lost: the damaged file is kept byte for byte, and the store is empty.
        FUZZ_CHECK(readFile(aside) == original);
        FUZZ_CHECK(!std::filesystem::exists(file));
        FUZZ_CHECK(logLines.front().find("Preferences file") != std::string::npos);
    } else {
        FUZZ_CHECK(good);
        for (const char* part : {"int", "text"}) {
            if (!doc.contains(part)) continue;
            for (const auto& [k, v] : doc[part].items()) {
                FUZZ_CHECK(prefs.hasKey(k));
                // A key in both parts is a text: the later part wins.
                if (std::string(part) == "int" && !(doc.contains("text") && doc["text"].contains(k)))
                    FUZZ_CHECK(prefs.getInt(k, 0) == v.get<long long>() && prefs.getString(k, "\x02") == "\x02");
                if (std::string(part) == "text") FUZZ_CHECK(prefs.getString(k) == v.get<std::string>());
            }
        }
    }

    if (!forceSave(prefs)) return 0;
    const std::string written = readFile(file);
    logLines.clear();
    platform::Prefs reread(*device, file);
    FUZZ_CHECK(logLines.empty());
    FUZZ_CHECK(forceSave(reread));
    FUZZ_CHECK(readFile(file) == written);
    return 0;
}
