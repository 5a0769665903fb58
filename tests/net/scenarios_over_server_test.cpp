// The multi-device match scenarios (and the social sign-in) run over real sockets through a
// ludo-server of the run's own, and print exactly the trace they print on the embedded hub (the same
// golden files).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/temp_folder.h"
#include "app/scenario/runner.h"

namespace {

namespace fs = std::filesystem;

const fs::path& matchScenarios() {
    static const fs::path root = fs::path(LUDO_SOURCE_DIR) / "tests" / "scenarios" / "match";
    return root;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> files() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(matchScenarios()))
        if (e.path().extension() == ".scn" && !fs::exists(fs::path(e.path()).replace_extension(".exitcode")))
            out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class OverServer : public testing::TestWithParam<std::string> {};

TEST_P(OverServer, GivesTheHubsTrace) {
    const fs::path scn = matchScenarios() / GetParam();
    app::headless::TempFolder data("ludo-scn-net-");
    app::headless::TempFolder shots("ludo-shots-net-");
    app::scenario::RunOptions options;
    options.dataFolder = data.path();
    options.seed = 1;
    options.baseFolder = shots.path();
    options.server = "local";
    std::ostringstream out, err;
    const int status = app::scenario::runScenario(slurp(scn), GetParam(), options, out, err);
    EXPECT_EQ(status, 0) << err.str();
    const std::string expected = slurp(fs::path(scn).replace_extension(".expected"));
    EXPECT_EQ(expected, out.str());
}

std::string name(const testing::TestParamInfo<std::string>& info) {
    std::string n = fs::path(info.param).replace_extension().string();
    std::replace_if(
        n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(MatchScenarios, OverServer, testing::ValuesIn(files()), name);

// Sign-in paths whose services live in the server: the social log-in (its identity issued by the
// server's social network, its portrait drawn on the device) reaches the menu as on the hub.
TEST(OverServerLobby, SocialLoginGivesTheHubsTrace) {
    const fs::path scn = fs::path(LUDO_SOURCE_DIR) / "tests" / "scenarios" / "lobby" / "social_login.scn";
    app::headless::TempFolder data("ludo-scn-net-");
    app::scenario::RunOptions options;
    options.dataFolder = data.path();
    options.server = "local";
    std::ostringstream out, err;
    EXPECT_EQ(app::scenario::runScenario(slurp(scn), "social_login.scn", options, out, err), 0) << err.str();
    EXPECT_EQ(slurp(fs::path(scn).replace_extension(".expected")), out.str());
}

}  // namespace
