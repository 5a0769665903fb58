// Fuzz target: the server lines of the settings file (release_settings.cfg), as the game reads them
// at start. Any bytes as the file: the reading either stops with a message naming the file, the
// line and the setting, or gives a server that can be connected to — "local", or HOST:PORT /
// tls://HOST:PORT whose host is a plain host name or IP address (no scheme, no user, no spaces,
// control or non-ASCII bytes, at most 253 characters) and whose port is 1 to 65535.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/session/server_setting.h"
#include "fuzz/support/check.h"
#include "fuzz/support/scratch_folder.h"
#include "services/net/net_services.h"

namespace {

bool plainHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (const unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':')) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        const std::string f = fuzz::scratchFolder() + "/settings";
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder + "/release_settings.cfg", std::ios::binary | std::ios::trunc) << text;
    app::ServerSettings s;
    try {
        s = app::readServerSettings(folder, true, false);
    } catch (const std::runtime_error& e) {
        const std::string why = e.what();
        FUZZ_CHECK(why.find("release_settings.cfg") != std::string::npos);
        FUZZ_CHECK(why.find(" line ") != std::string::npos || why.find("64 KiB") != std::string::npos);
        return 0;
    }
    if (s.server.empty() || s.server == "local") return 0;
    services::net::LinkConfig link;
    std::string error;
    FUZZ_CHECK(services::net::parseServerAddress(s.server, link, error));
    FUZZ_CHECK(plainHost(link.host));
    FUZZ_CHECK(link.port >= 1);
    FUZZ_CHECK(s.server.find('@') == std::string::npos && s.server.find(' ') == std::string::npos);
    FUZZ_CHECK(s.server.find("//") == std::string::npos || s.server.rfind("tls://", 0) == 0);
    FUZZ_CHECK(s.server.substr(s.server.rfind("tls://", 0) == 0 ? 6 : 0).find("//") == std::string::npos);
    return 0;
}
