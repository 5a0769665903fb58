// StaticStrings: the tables that callers index together, the hidden name code, and the release
// settings that may replace the built-in identifiers.
#include "online/lobby/static_strings.h"

#include <filesystem>
#include <fstream>

#include "platform/reflect.h"
#include "tests/lobby/lobby_fixture.h"

namespace lobby_test {
namespace {

using StaticStringsTest = LobbyFixture;

// Checks the constant tables and the identifiers that a settings file may replace. The first group
// runs on the shared fixture with the built-in values: table lengths, the exact name code, the
// identifier forms and access by name. The second group writes a settings file into a folder of
// its own, creates a device on that folder and reads the values with that device current. The file
// therefore has to be written before the device is made.
TEST_F(StaticStringsTest, StakeTableAndLabelsMatchIndexForIndex) {
    // ASSERT on the lengths, because front() and back() on an empty table would be undefined.
    ASSERT_EQ(StaticStrings::bidValues().size(), 8u);
    ASSERT_EQ(StaticStrings::bidValuesStrings().size(), 8u);
    EXPECT_EQ(StaticStrings::bidValues().front(), 500);
    EXPECT_EQ(StaticStrings::bidValuesStrings().front(), "500");
    EXPECT_EQ(StaticStrings::bidValues().back(), 5000000);
    EXPECT_EQ(StaticStrings::bidValuesStrings().back(), "5M");
}

TEST_F(StaticStringsTest, ChatPacksLineUpWithTheirNamesAndPrices) {
    EXPECT_EQ(StaticStrings::chatMessages().size(), 18u);
    EXPECT_EQ(StaticStrings::chatMessages().back(), "Nice move");
    ASSERT_EQ(StaticStrings::chatNames().size(), 6u);
    // The names, prices and packs share one index, so a pack added to one table needs an entry in
    // the others. The ASSERT also guards the access to pack 1 below.
    ASSERT_EQ(StaticStrings::chatMessagesExtended().size(), 6u);
    EXPECT_EQ(StaticStrings::chatPrices().size(), 6u);
    EXPECT_EQ(StaticStrings::emojisPrices().size(), 5u);
    for (const auto& pack : StaticStrings::chatMessagesExtended()) EXPECT_EQ(pack.size(), 6u);
    const auto& emoticons = StaticStrings::chatMessagesExtended()[1];
    EXPECT_EQ(emoticons[3], ";D");
    EXPECT_EQ(emoticons[5], ":|");
}

// The code renames nothing unless it is typed exactly.
TEST_F(StaticStringsTest, HiddenNameCodeMatchesOnlyExactly) {
    // The near misses differ by case, a blank at either end, another separator or a missing last
    // letter. Trimming or ignoring case in the comparison would let some of them through.
    const struct {
        const char* name;
        bool recognised;
    } cases[] = {
        {"Trick:MoreGold", true},
        {"trick:moregold", false},
        {"Trick:MoreGold ", false},
        {" Trick:MoreGold", false},
        {"Trick-MoreGold", false},
        {"Trick:MoreGol", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StaticStrings::isAddCoinsHackString(c.name), c.recognised) << c.name;
}

TEST_F(StaticStringsTest, BuiltInIdentifiersHaveTheirForms) {
    EXPECT_TRUE(StaticStrings::isTitleIdForm(StaticStrings::PlayFabTitleID()));
    EXPECT_TRUE(StaticStrings::isApplicationIdForm(StaticStrings::PhotonAppID()));
    EXPECT_EQ(StaticStrings::PhotonChatID(), StaticStrings::PhotonAppID());
    // A title id is five hexadecimal characters in upper case only; an application id takes either
    // case. The text with its first dash moved to the end still has 36 characters and four dashes,
    // so it fails only if the position of each dash is checked.
    const struct {
        const char* text;
        bool title, app;
    } cases[] = {
        {"5E7D1", true, false},
        {"5e7d1", false, false},
        {"5E7D", false, false},
        {"5E7DG", false, false},
        {"6f1c2a3e-9b4d-4e8a-a7c2-3d5e1f9b0c47", false, true},
        {"6F1C2A3E-9B4D-4E8A-A7C2-3D5E1F9B0C47", false, true},
        {"6f1c2a3e-9b4d-4e8a-a7c2-3d5e1f9b0c4", false, false},
        {"6f1c2a3e-9b4d-4e8a-a7c2-3d5e1f9b0c477", false, false},
        {"6f1c2a3e9b4d-4e8a-a7c2-3d5e1f9b0c47-", false, false},
        {"6f1c2a3e-9b4d-4e8a-a7c2-3d5e1f9b0c4z", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StaticStrings::isTitleIdForm(c.text), c.title) << c.text;
        EXPECT_EQ(StaticStrings::isApplicationIdForm(c.text), c.app) << c.text;
    }
}

TEST_F(StaticStringsTest, ConstantsAreInspectableByName) {
    const platform::ClassInfo* info = platform::ClassRegistry::find("StaticStrings");
    ASSERT_NE(info, nullptr);
    // Static fields belong to no object, so get is passed a null pointer below.
    const platform::FieldInfo* wait = info->staticField("WaitTimeUntilStartWithBots");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(platform::formatValue(wait->get(nullptr)), "5");
    // Compares the whole table in order, where the earlier test looks only at its length and ends.
    EXPECT_EQ(platform::formatValue(info->staticField("bidValuesStrings")->get(nullptr)),
              "[\"500\", \"2000\", \"10k\", \"50k\", \"250k\", \"1M\", \"2M\", \"5M\"]");
    EXPECT_EQ(platform::formatValue(info->staticField("photonDisconnectTimeout")->get(nullptr)), "0.2");
}

// The release settings file replaces well-formed values and keeps the defaults, with a log line,
// for everything else.
class ReleaseSettingsTest : public ::testing::Test {
protected:
    // One folder per test and process: ctest runs the tests of this fixture side by side.
    std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) /
        ("lobby_release_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(::getpid()));
    std::vector<std::string> trace;

    // Clears the folder before creating it, so a settings file left behind by an interrupted run
    // cannot be read.
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // device is created. Opening it also discards what an earlier call wrote.
    void write(const std::string& text) { std::ofstream(folder / StaticStrings::releaseSettingsFile) << text; }
    // Looks for a part of a line, so the tests need not repeat the text the log puts before the
    // message.
    bool logged(const std::string& part) const {
        for (const auto& t : trace)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ReleaseSettingsTest, WellFormedValuesReplaceTheDefaults) {
    // The lines vary on purpose: a comment, blanks around the equals sign or none, and trailing
    // blanks that must not become part of the code.
    write(
        "# deployment\nPlayFabTitleID = A1B2C\nPhotonAppID=11111111-2222-3333-4444-555555555555\n"
        "PhotonChatID = 11111111-2222-3333-4444-555555555555\naddCoinsHackString = Secret:Gold  \n");
    platform::Device device(deviceConfig("d", 3, folder.string()));
    platform::DeviceScope scope(device);
    EXPECT_EQ(StaticStrings::PlayFabTitleID(), "A1B2C");
    EXPECT_EQ(StaticStrings::PhotonAppID(), "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(StaticStrings::PhotonChatID(), "11111111-2222-3333-4444-555555555555");
    EXPECT_TRUE(StaticStrings::isAddCoinsHackString("Secret:Gold"));
    // The setting replaces the built-in code and does not add a second one.
    EXPECT_FALSE(StaticStrings::isAddCoinsHackString("Trick:MoreGold"));
}

// The chat service accepts only a token of its own application: a file that moves the room
// service to another application moves the chat with it.
TEST_F(ReleaseSettingsTest, ChatApplicationFollowsTheRoomApplicationUnlessSetApart) {
    struct Case {
        const char* file;
        const char* chatId;
    };
    // The second case sets the chat id before the application id, so a later PhotonAppID line must
    // not overwrite a chat id that was given explicitly.
    for (const auto& c :
         {Case{"PhotonAppID = 11111111-2222-3333-4444-555555555555\n", "11111111-2222-3333-4444-555555555555"},
          Case{"PhotonChatID = 99999999-2222-3333-4444-555555555555\n"
               "PhotonAppID = 11111111-2222-3333-4444-555555555555\n",
               "99999999-2222-3333-4444-555555555555"}}) {
        SCOPED_TRACE(c.file);
        write(c.file);
        // A new device for each case, so that the file just written is read and not the values of
        // the previous one.
        platform::Device device(deviceConfig("d", 3, folder.string()));
        platform::DeviceScope scope(device);
        EXPECT_EQ(StaticStrings::PhotonAppID(), "11111111-2222-3333-4444-555555555555");
        EXPECT_EQ(StaticStrings::PhotonChatID(), c.chatId);
    }
}

TEST_F(ReleaseSettingsTest, MalformedLinesKeepTheDefaultsAndSaySo) {
    // Each line fails for its own reason, and the expected messages count lines from 1. The title
    // id has five hexadecimal characters but in lower case, and the last setting has no value at
    // all.
    write("PlayFabTitleID = a1b2c\nPhotonAppID = not-an-id\nno separator here\nColour = red\naddCoinsHackString =\n");
    platform::Device device(deviceConfig("d", 3, folder.string()));
    // Installed before the first StaticStrings call, so the messages about the file end up in
    // trace.
    device.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    platform::DeviceScope scope(device);
    // A rejected line does not stop the reading: the later lines are still reported, and each
    // setting keeps its built-in value.
    EXPECT_EQ(StaticStrings::PlayFabTitleID(), "5E7D1");
    EXPECT_TRUE(StaticStrings::isApplicationIdForm(StaticStrings::PhotonAppID()));
    EXPECT_TRUE(StaticStrings::isAddCoinsHackString("Trick:MoreGold"));
    EXPECT_TRUE(logged("line 1: PlayFabTitleID must be five upper-case hexadecimal characters"));
    EXPECT_TRUE(logged("line 2: PhotonAppID must have the form 8-4-4-4-12"));
    EXPECT_TRUE(logged("line 3: expected \"key = value\""));
    EXPECT_TRUE(logged("line 4: unknown setting \"Colour\""));
    EXPECT_TRUE(logged("line 5: addCoinsHackString must be 1 to 100 characters"));
}

}  // namespace
}  // namespace lobby_test
