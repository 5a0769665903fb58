// Fuzz target: the preference-file reader. Any bytes as the store's file text: either it reads as
// values that agree with an independent JSON reading, or it is refused with a reason. What it
// writes for those values is a fixed point: read again, it gives the same values and the very
// same text. One input in sixteen also goes through a real file (the reading above decides
// everything else, so this proves only the file handling): the store opens with the values, or
// logs the damage, keeps the file aside whole and starts empty, and a save writes that text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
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
    const std::string original(reinterpret_cast<const char*>(data), size);

    // What the file holds, read independently: the keys a good file must bring.
    nlohmann::json doc;
    bool good = false;
    try {
        doc = nlohmann::json::parse(original);
        good = doc.is_object();
    } catch (const std::exception&) {
    }
    std::string why;
    const auto values = platform::Prefs::decode(original, why);
    if (!values) {
        FUZZ_CHECK(!why.empty());
    } else {
        FUZZ_CHECK(good);
        for (const char* part : {"int", "text"}) {
            if (!doc.contains(part)) continue;
            for (const auto& [k, v] : doc[part].items()) {
                const auto it = values->find(k);
                FUZZ_CHECK(it != values->end());
                // A key in both parts is a text: the later part wins.
                if (std::string(part) == "int" && !(doc.contains("text") && doc["text"].contains(k)))
                    FUZZ_CHECK(std::holds_alternative<int>(it->second) &&
                               std::get<int>(it->second) == v.get<long long>());
                if (std::string(part) == "text")
                    FUZZ_CHECK(std::holds_alternative<std::string>(it->second) &&
                               std::get<std::string>(it->second) == v.get<std::string>());
            }
        }
        const std::string written = platform::Prefs::encode(*values);
        const auto again = platform::Prefs::decode(written, why);
        FUZZ_CHECK(again && *again == *values);
        FUZZ_CHECK(platform::Prefs::encode(*again) == written);
    }

    // The file handling, on one input in sixteen (always on the first, so a saved input replays it).
    static unsigned inputs = 0;
    if (inputs++ % 16 != 0) return 0;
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

    platform::Prefs prefs(*device, file);
    const bool damaged = std::filesystem::exists(aside);
    FUZZ_CHECK(damaged == !values);
    FUZZ_CHECK(damaged == !logLines.empty());
    if (damaged) {
        // Nothing lost: the damaged file is kept byte for byte, and the store is empty.
        FUZZ_CHECK(readFile(aside) == original);
        FUZZ_CHECK(!std::filesystem::exists(file));
        FUZZ_CHECK(logLines.front().find("Preferences file") != std::string::npos);
        return 0;
    }
    for (const auto& [k, v] : *values) {
        FUZZ_CHECK(prefs.hasKey(k));
        if (std::holds_alternative<int>(v))
            FUZZ_CHECK(prefs.getInt(k, 0) == std::get<int>(v) && prefs.getString(k, "\x02") == "\x02");
        else
            FUZZ_CHECK(prefs.getString(k) == std::get<std::string>(v));
    }
    if (!forceSave(prefs)) return 0;
    FUZZ_CHECK(readFile(file) == platform::Prefs::encode(*values));
    FUZZ_CHECK(logLines.empty());
    return 0;
}
