// OutsideLinks: defaults and the optional settings file of the installation.
#include "sharing/outside_links.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace {

// Keeps one set of outside addresses and package identifiers per device, beginning with the
// defaults. The first call of OutsideLinks::of reads the settings file, and later calls return the
// same object. load splits each line into key and value, and a form check decides whether the
// value may replace the field. A bad line costs a warning and nothing more; reading goes on with
// the next.
std::string trim(const std::string& s) {
    // '\r' is in the set because getline can leave it at the end of a line that closes with CR LF.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool isWebAddress(const std::string& v) {
    // rfind from position 0 tests only the beginning, and the match is case-sensitive.
    if (v.size() > 500 || !(v.rfind("https://", 0) == 0 || v.rfind("http://", 0) == 0)) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and so be
    // refused along with the control characters.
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

}  // namespace

OutsideLinks& OutsideLinks::of(platform::Device& device) {
    OutsideLinks& links = device.global<OutsideLinks>();
    if (!links.loaded_) {
        // Set before load, so an absent or oversized file is not tried again on later calls.
        links.loaded_ = true;
        links.load(device);
    }
    return links;
}

void OutsideLinks::load(platform::Device& device) {
    const std::string& folder = device.config().dataFolder;
    if (folder.empty()) return;
    const std::filesystem::path path = std::filesystem::path(folder) / settingsFile;
    std::error_code ec;
    // A file over 65536 bytes is skipped whole, without a log line. If its size cannot be read,
    // file_size returns the largest value, which fails the limit too.
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > 65536) return;
    std::ifstream in(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Without a '#', find gives npos and substr keeps the whole line. A '#' inside a value
        // cuts it there.
        const std::string content = trim(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        // Only the first '=' splits the line: "key = page?id=" keeps "page?id=" as its value.
        const auto eq = content.find('=');
        const std::string where = std::string(settingsFile) + " line " + std::to_string(n) + ": ";
        if (eq == std::string::npos) {
            device.log().warning(where + "expected \"key = value\"; line ignored");
            continue;
        }
        const std::string key = trim(content.substr(0, eq)), value = trim(content.substr(eq + 1));
        // At most one of web and package is set; it names the field to write and the form check to
        // use. Both null means an unknown key.
        std::string* web = key == "privacyPolicyUrl"     ? &privacyPolicyUrl
                           : key == "storeAppDetailsUrl" ? &storeAppDetailsUrl
                                                         : nullptr;
        std::string* package = key == "promotedGame1"   ? &promotedGame1
                               : key == "promotedGame2" ? &promotedGame2
                               : key == "promotedGame3" ? &promotedGame3
                                                        : nullptr;
        if (web && isWebAddress(value))
            *web = value;
        else if (package && isPackageId(value))
            *package = value;
        else if (web || package)
            device.log().warning(where + key + " has a value of the wrong form; default kept");
        else
            device.log().warning(where + "unknown setting \"" + key + "\"; line ignored");
    }
}

void OutsideLinks::describe(platform::ClassBuilder<OutsideLinks>& b) {
    b.field("privacyPolicyUrl", &OutsideLinks::privacyPolicyUrl)
        .field("storeAppDetailsUrl", &OutsideLinks::storeAppDetailsUrl)
        .field("promotedGame1", &OutsideLinks::promotedGame1)
        .field("promotedGame2", &OutsideLinks::promotedGame2)
        .field("promotedGame3", &OutsideLinks::promotedGame3);
}

LUDO_REGISTER_SHARED(OutsideLinks, OutsideLinks::of)
