// The "server" and "serverCaFile" settings of release_settings.cfg: used when the command line says
// nothing, overruled by it, and a bad value stops the start with the file, line and fix.
#include "app/session/server_setting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "app/headless/temp_folder.h"
#include "app/session/session.h"
#include "platform/device.h"
#include "services/net/net_services.h"

namespace {

// Checks how the server address and CA file are chosen between the settings file and the session's
// configuration, which stands for the command line. Folder writes a release_settings.cfg into a
// temporary data folder, and its path goes into SessionConfig as dataRoot. The first test inspects
// the session that results, and the second runs a table of cases through startError. The file must
// be complete before the session starts, which holds because Folder's unnamed stream closes at the
// end of its statement.
struct Folder {
    app::headless::TempFolder folder{"ludo-server-setting-"};
    explicit Folder(const std::string& settings) { std::ofstream(folder.path() + "/release_settings.cfg") << settings; }
};

// The error the session's start gives, or "" when it starts.
std::string startError(const std::string& dataRoot, const std::string& server, const std::string& caFile = "") {
    app::SessionConfig c;
    c.dataRoot = dataRoot;
    c.server = server;
    c.serverCaFile = caFile;
    c.registerScenes = false;
    try {
        app::Session s(c);
        // Creating a device belongs to the attempt, so an error raised only at that stage is
        // returned as well.
        s.device("device");
        return "";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

TEST(ServerSetting, TheSettingChoosesTheServerWhenTheCommandLineDoesNot) {
    Folder f("PlayFabTitleID = 5E7D1\nserver = 127.0.0.1:7451   # the club's server\n");
    app::SessionConfig c;
    c.dataRoot = f.folder.path();
    c.registerScenes = false;
    app::Session s(c);
    platform::Device& d = s.device("device");
    // The expected value has neither the spaces nor the trailing # comment of the settings line.
    EXPECT_EQ(s.config().server, "127.0.0.1:7451");
    EXPECT_EQ(s.hub(), nullptr);
    EXPECT_NE(services::net::linkOf(d), nullptr);  // the network clients, not the embedded hub's
}

TEST(ServerSetting, TheCommandLineWinsAndBadValuesAreNamed) {
    struct Case {
        const char* what;
        std::string settings, server, caFile, error;
    };
    const Case cases[] = {
        {"a bad setting overruled by --server", "server = nowhere\n", "local", "", ""},
        {"a bad server setting", "# comment\nserver = nowhere\n", "", "",
         "release_settings.cfg line 2: server must be"},
        {"a port out of range", "server = tls://example.org:70000\n", "", "", "server must be HOST:PORT"},
        {"a CA file that is not there", "server = tls://127.0.0.1:7451\nserverCaFile = /no/such.pem\n", "", "",
         "line 2: serverCaFile names no readable file"},
        {"a bad CA setting overruled by --server-ca", "serverCaFile = /no/such.pem\n", "local", "/etc/hostname", ""},
        {"a CA file on the command line that is not a certificate", "", "127.0.0.1:7451", "/etc/hostname",
         "cannot be used"},
        // Addresses that could never be connected to are refused at start, not at the first sign-in.
        {"a scheme", "server = https://host:7450\n", "", "", "line 1: server must be HOST:PORT"},
        {"a user", "server = user@host:5\n", "", "", "line 1: server must be HOST:PORT"},
        {"empty brackets", "server = []:5\n", "", "", "is not an IPv6 address"},
        {"an open bracket", "server = [::1:5\n", "", "", "an IPv6 address goes in brackets"},
        {"a space", "server = a b:5\n", "", "", "is not a host name"},
        {"tls twice", "server = tls://tls://x:5\n", "", "", "line 1: server must be HOST:PORT"},
        {"a control byte", "server = ho\x01st:5\n", "", "", "ho\\x01st"},
        {"a non-ASCII byte", "server = h\xc3\xb3st:5\n", "", "", "h\\xc3\\xb3st"},
        {"a 4 KiB host", "server = " + std::string(4096, 'a') + ":5\n", "", "", "is not a host name"},
        {"a NUL byte inside the brackets", "server = [::1" + std::string(1, '\0') + "x]:5\n", "", "",
         "is not an IPv6 address"},
        {"a port with a sign", "server = host:+5\n", "", "", "a port from 1 to 65535"},
        {"a bracketed IPv6 address", "server = [::1]:7451\n", "", "", ""},
        {"a host name", "server = tls://my-host.example.org:7451\n", "", "", ""},
        // A byte-order mark (as some editors write) does not hide the first line's key.
        {"a byte-order mark", "\xef\xbb\xbfserver = nowhere\n", "", "", "line 1: server must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f(c.settings);
        const std::string error = startError(f.folder.path(), c.server, c.caFile);
        if (c.error.empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
