// The `ludo` command line: valid forms fill the options, every bad form is refused with a reason.
#include "app/cli/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using app::Options;

TEST(ParseOptions, ReadsValidCommandLines) {
    // One Options object serves every call here, which works only if each call starts from the
    // defaults: a headless flag left over from the script run would clash with --capture further
    // down.
    Options o;
    std::string error;
    ASSERT_TRUE(app::parseOptions({}, o, error)) << error;
    EXPECT_FALSE(o.headless);
    // The seed is optional, so "none given" stays distinct from a seed of 0.
    EXPECT_FALSE(o.seed.has_value());

    ASSERT_TRUE(app::parseOptions({"--headless", "--script", "a.scn", "--data", "/tmp/d", "--seed", "42"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.scn");
    EXPECT_EQ(o.dataFolder, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);

    ASSERT_TRUE(app::parseOptions({"--server", "localhost:7777"}, o, error)) << error;
    EXPECT_EQ(o.server, "localhost:7777");
    // An IPv6 address has colons of its own; the brackets show where the host ends and the port
    // begins.
    ASSERT_TRUE(app::parseOptions({"--server", "[::1]:7777"}, o, error)) << error;

    ASSERT_TRUE(app::parseOptions({"--capture", "w.png", "--frames", "5"}, o, error)) << error;
    EXPECT_EQ(o.capture, "w.png");
    EXPECT_EQ(o.captureFrames, 5);
    ASSERT_TRUE(app::parseOptions({"--replay", "0123456789ab", "--data", "/tmp/d"}, o, error)) << error;
    EXPECT_EQ(o.replay, "0123456789ab");

    // Asking for help does not excuse a bad option that stands before it.
    ASSERT_TRUE(app::parseOptions({"--bogus", "--help"}, o, error) == false);
    // --headless without a script is refused on its own, but with --help the check on combinations
    // does not apply.
    ASSERT_TRUE(app::parseOptions({"--help", "--headless"}, o, error)) << error;
    EXPECT_TRUE(o.help);
}

// Targets: options that swallow the next option as their value, half-checked numbers and ports.
TEST(ParseOptions, RefusesBadCommandLines) {
    // The numeric rows sit at the edges: port 0 and 65536 lie just outside 1 to 65535, the long
    // seed overflows 64 bits, and "12x" has digits followed by something else.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"extra"},
        {"--headless"},              // no script
        {"--script", "a.scn"},       // a script needs --headless
        {"--headless", "--script"},  // no value
        {"--data"},
        {"--headless", "--script", ""},
        {"--seed", "12x"},
        {"--seed", "-1"},
        {"--seed", "99999999999999999999999"},
        {"--server", "localhost"},
        {"--server", ":7777"},
        {"--server", "host:"},
        {"--server", "host:0"},
        {"--server", "host:65536"},
        {"--capture"},
        {"--capture", "w.png", "--frames", "0"},
        {"--capture", "w.png", "--frames", "many"},
        {"--headless", "--script", "a.scn", "--capture", "w.png"},        // headless runs draw no window
        {"--replay"},                                                     // which match
        {"--headless", "--script", "a.scn", "--replay", "0123456789ab"},  // a replay is played in the window
    };
    for (const auto& args : bad) {
        // Fresh for every row, so a reason found in error can only come from this call.
        Options o;
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(app::parseOptions(args, o, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

// Restores an environment variable at the end of a test.
struct EnvGuard {
    std::string name;
    // Empty when the variable was not set at all; the destructor then removes it rather than
    // setting it to an empty text.
    std::optional<std::string> old;
    explicit EnvGuard(std::string n) : name(std::move(n)) {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once setenv changes the variable.
        if (const char* v = std::getenv(name.c_str())) old = v;
    }
    ~EnvGuard() { old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str()); }
};

TEST(DefaultDataFolder, PrefersDataThenXdgThenHome) {
    // Both variables are saved before the first setenv and put back when the test ends, even if a
    // check fails, so later tests see the real environment.
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    Options o;
    o.dataFolder = "/given";
    EXPECT_EQ(app::defaultDataFolder(o), "/given");
    // With no folder given, the environment decides: XDG_DATA_HOME with "/ludo" added comes before
    // HOME.
    o.dataFolder.clear();
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(app::defaultDataFolder(o), "/xdg/ludo");
    setenv("XDG_DATA_HOME", "", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(app::defaultDataFolder(o), "/home/someone/.local/share/ludo");
}

}  // namespace
