// Reading the server settings from release_settings.cfg, and making their keys known to the file's reader.
#include "app/session/server_setting.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "online/lobby/release_settings.h"
#include "online/lobby/static_strings.h"
#include "services/net/net_services.h"

namespace app {
namespace {

// Reads two keys out of a small "key = value" file and checks each value before it is used. The
// same two checks are registered with the file's general reader, so both readers judge a value
// alike. A check returns an empty string for a usable value, else a phrase that completes a
// sentence starting with the key.
constexpr const char* kServerKey = "server";
constexpr const char* kCaFileKey = "serverCaFile";
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Gives an empty string for blank input. Stripping "\r" lets files with Windows line ends work.
std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::string caFileProblem(const std::string& file) {
    std::error_code ec;
    // The error_code form reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return "names no readable file (\"" + file + "\")";
    return {};
}

// The session reads the values before any device exists; the device's own reading of the file
// (StaticStrings) only has to know the keys, and says when a value will not be used.
const lobby::ReleaseSettingRegistrar serverKey{
    kServerKey, [](platform::Device&, const std::string& value) { return serverAddressProblem(value); }};
const lobby::ReleaseSettingRegistrar caFileKey{
    kCaFileKey, [](platform::Device&, const std::string& value) { return caFileProblem(value); }};

}  // namespace

std::string serverAddressProblem(const std::string& address) {
#if defined(__EMSCRIPTEN__)
    if (address == "local") return "a web page runs no ludo-server of its own";
#else
    if (address == "local") return {};
#endif
    services::net::LinkConfig link;
    std::string error;
    if (!services::net::parseServerAddress(address, link, error)) return error;
    return {};
}

ServerSettings readServerSettings(const std::string& dataRoot, bool wantServer, bool wantCaFile) {
    ServerSettings out;
    if (dataRoot.empty()) return out;
    const std::filesystem::path path = std::filesystem::path(dataRoot) / StaticStrings::releaseSettingsFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return out;
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec)
        throw std::runtime_error(path.string() + " is not a readable settings file of at most 64 KiB");
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A byte-order mark, as some editors write one, is not part of the first key.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        const std::string content = trim(std::string_view(line).substr(0, line.find('#')));
        const auto eq = content.find('=');
        if (eq == std::string::npos) continue;  // the file's own reader reports it
        const std::string key = trim(std::string_view(content).substr(0, eq));
        const std::string value = trim(std::string_view(content).substr(eq + 1));
        if (!(key == kServerKey && wantServer) && !(key == kCaFileKey && wantCaFile)) continue;
        const std::string problem = key == kServerKey ? serverAddressProblem(value) : caFileProblem(value);
        if (!problem.empty())
            throw std::runtime_error(path.string() + " line " + std::to_string(lineNo) + ": " + key + " " + problem);
        (key == kServerKey ? out.server : out.caFile) = value;
    }
    return out;
}

}  // namespace app
