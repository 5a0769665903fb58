// Runs every tests/scenarios/**/*.scn through the scenario runner and compares the output with the
// golden file beside it (NAME.expected; with NAME.exitcode also the status and NAME.stderr).
// LUDO_UPDATE_GOLDEN=1 rewrites the golden files from the runs instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/temp_folder.h"
#include "app/scenario/runner.h"
#include "tests/scenarios/text_diff.h"

namespace {

namespace fs = std::filesystem;

// Turns each .scn file below this folder into a test of its own. The files are listed and named
// when the tests are registered; each test then reads its scenario, runs it with a fixed seed in
// new temporary folders, and either compares the output with the golden files or rewrites them.
// The folder comes from a path set at build time, so the working directory does not matter.
const fs::path& scenarioRoot() {
    static const fs::path root = fs::path(LUDO_SOURCE_DIR) / "tests" / "scenarios";
    return root;
}

// Directory iteration has no fixed order, so sorting keeps the order of the tests stable. Paths
// are relative with forward slashes, which also suits them for test names and messages.
std::vector<std::string> scenarioFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(scenarioRoot()))
        if (e.is_regular_file() && e.path().extension() == ".scn")
            out.push_back(fs::relative(e.path(), scenarioRoot()).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// Binary mode keeps line endings as they are, so a comparison sees the exact bytes. If the file
// cannot be opened, the result is false and out is unchanged; callers use this to detect optional
// files.
bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Returns void because ASSERT_TRUE can only be used in such a function.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << p;
}

// Only the exact value 1 turns rewriting on; unset, empty or "0" leaves the comparison active.
bool updatingGolden() {
    const char* v = std::getenv("LUDO_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

class ScenarioFile : public testing::TestWithParam<std::string> {};

TEST_P(ScenarioFile, MatchesGolden) {
    const std::string rel = GetParam();
    const fs::path scn = scenarioRoot() / rel;
    const fs::path expectedPath = fs::path(scn).replace_extension(".expected");
    const fs::path exitPath = fs::path(scn).replace_extension(".exitcode");
    const fs::path stderrPath = fs::path(scn).replace_extension(".stderr");

    std::string text;
    ASSERT_TRUE(readFile(scn, text)) << "cannot read " << scn;

    // Without an .exitcode file the run must return 0 and leave stderr empty.
    int expectedExit = 0;
    std::string exitText;
    const bool hasExit = readFile(exitPath, exitText);
    if (hasExit) expectedExit = std::atoi(exitText.c_str());

    app::headless::TempFolder data("ludo-scn-");
    app::headless::TempFolder shots("ludo-shots-");
    app::scenario::RunOptions options;
    options.dataFolder = data.path();
    options.seed = 1;
    options.baseFolder = shots.path();
    std::ostringstream out, err;
    // Passes the relative path as the name, so error messages do not depend on where the source
    // tree lies.
    const int status = app::scenario::runScenario(text, rel, options, out, err);

    if (updatingGolden()) {
        writeFile(expectedPath, out.str());
        if (hasExit) writeFile(stderrPath, err.str());
        EXPECT_EQ(status, expectedExit) << "the status is not rewritten; stderr:\n" << err.str();
        return;
    }

    EXPECT_EQ(status, expectedExit) << "stderr:\n" << err.str();
    std::string expected;
    ASSERT_TRUE(readFile(expectedPath, expected))
        << "no golden file " << expectedPath << " (run with LUDO_UPDATE_GOLDEN=1 to write it); output was:\n"
        << out.str();
    // Compares inside EXPECT_TRUE so that a failure prints the diff and not both texts in full.
    EXPECT_TRUE(expected == out.str()) << "output differs from " << expectedPath.filename() << ":\n"
                                       << tests::textDiff(expected, out.str());
    if (hasExit) {
        std::string expectedErr;
        ASSERT_TRUE(readFile(stderrPath, expectedErr)) << "no golden file " << stderrPath;
        EXPECT_TRUE(expectedErr == err.str()) << "stderr differs from " << stderrPath.filename() << ":\n"
                                              << tests::textDiff(expectedErr, err.str());
    } else {
        EXPECT_EQ(err.str(), "");
    }
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    // Test names may hold only letters, digits and underscores, so menu/start-up.scn becomes
    // menu_start_up. Names must also be unique, so two scenario paths must not differ only in
    // replaced characters.
    std::string n = fs::path(info.param).replace_extension().generic_string();
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioFile, testing::ValuesIn(scenarioFiles()), testName);

}  // namespace
