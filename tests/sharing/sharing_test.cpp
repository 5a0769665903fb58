// Screenshot and text shares through the share sheet stand-in, the plug-in request and its target
// lookup, and the store link setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless/test_device.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "platform/scene.h"
#include "platform/share_sheet.h"
#include "services/share_sheet/local_share_sheet.h"
#include "sharing/native_sharee.h"
#include "sharing/store_link.h"
#include "sharing/test.h"

namespace {

namespace fs = std::filesystem;
using app::headless::TestDevice;

// Reads the file afresh on each call, one JSON value per line, so a result taken before a send
// does not show that send. A missing file gives an empty vector because the first getline fails; a
// malformed line throws out of parse and fails the test.
std::vector<nlohmann::json> outbox(const TestDevice& t) {
    std::vector<nlohmann::json> out;
    std::ifstream in(fs::path(t.dataFolder()) / services::LocalShareSheet::kOutboxFile);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Binary mode keeps the bytes as they are, so two pictures can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

::Test& shareScript(TestDevice& t) { return *t.find("Test")->get<::Test>(); }

TEST(ScreenshotShare, DeletesTheOldPictureAndSendsTheNewOne) {
    TestDevice t("MenuScene");
    const std::string old = t.dataFolder() + "/screenshot.png";
    // The temporary stream closes at the end of this statement, so the old picture is complete on
    // disk before the share starts.
    std::ofstream(old) << "an old picture";
    shareScript(t).ShareScreenshotWithText();
    EXPECT_FALSE(fs::exists(old)) << "deleted before the capture";
    // The capture is ready only after some frames, so device time has to pass before the sheet can
    // be looked for.
    t.runSeconds(0.3);
    ASSERT_TRUE(t.find("ShareSheet")) << "the sheet opens once the capture exists";
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    // The old text would give "n o" here.
    EXPECT_EQ(readFile(old).substr(1, 3), "PNG");
    t.press("ShareSheetSend");
    const auto sent = outbox(t);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["text"], " " + sharing::storeLink(t.device()));
    EXPECT_EQ(sent[0]["mimes"], nlohmann::json::array({"image/png"}));
    const std::string copy = sent[0]["files"][0];
    EXPECT_EQ(readFile(copy), readFile(old)) << "the outbox holds the picture that was sent";
}

// The isProcessing flag is followed through two rounds, one ended by Send and one by Cancel. It
// has to clear after both, or the next share would be dropped like the second press.
TEST(TextShare, SecondPressWhileTheSheetIsOpenSendsNothingAndItWorksAgainAfter) {
    TestDevice t("MenuScene");
    ::Test& test = shareScript(t);
    test.ShareText();
    t.runFrames(1);
    EXPECT_TRUE(test.isProcessing);
    test.ShareText();  // dropped: the sheet is still open
    t.press("ShareSheetSend");
    t.runFrames(2);
    EXPECT_FALSE(test.isProcessing);
    // Exactly one entry shows that the second ShareText was dropped and not queued for later.
    ASSERT_EQ(outbox(t).size(), 1u);
    EXPECT_EQ(outbox(t)[0]["text"], "Download the best Ludo Game:\n" + sharing::storeLink(t.device()));
    EXPECT_EQ(outbox(t)[0]["type"], "text/plain");
    EXPECT_FALSE(t.traceStartingWith("clipboard: Download the best Ludo Game:").empty());

    test.ShareScore();
    t.runFrames(1);
    t.press("ShareSheetCancel");
    t.runFrames(2);
    EXPECT_FALSE(test.isProcessing);
    EXPECT_EQ(outbox(t).size(), 1u) << "a cancelled share is not sent";
    // A cancelled share leaves nothing in the outbox, so the wording of the score text is checked
    // in the log instead.
    EXPECT_TRUE(t.traced("log: Share your high score Ludo game is finished now, Download this one and play:\n" +
                         sharing::storeLink(t.device())));
}

// The sheet goes away here without Send or Cancel being pressed, so the script gets no answer from
// a button and must still be usable afterwards.
TEST(TextShare, SheetTakenAwayWithItsSceneGivesFocusBack) {
    TestDevice t("MenuScene");
    shareScript(t).ShareText();
    t.runFrames(1);
    t.loadScene("Main_Menu_local");
    t.loadScene("MenuScene");
    t.runFrames(2);
    ::Test& fresh = shareScript(t);
    // The script is looked up again after the scene loads, and this flag must be true on the one
    // found now.
    EXPECT_TRUE(fresh.isFocus);
    fresh.ShareText();
    t.runFrames(1);
    EXPECT_TRUE(t.find("ShareSheet"));
}

TEST(TimeStampedScreenshot, WritesItsOwnFileAndClearRemovesOnlyPngs) {
    TestDevice t("MenuScene");
    ::Test& test = shareScript(t);
    test.Clear_SavedScreenShots();  // nothing to clear: no harm
    std::ofstream(t.dataFolder() + "/keep.txt") << "x";
    test.Screenshot();
    t.runFrames(3);
    ASSERT_TRUE(t.find("ShareSheet"));
    int pngs = 0;
    for (const auto& e : fs::directory_iterator(t.dataFolder()))
        if (e.path().extension() == ".png") {
            ++pngs;
            // Named from the device's local time, which headless runs pin to noon on 1 January 2026.
            EXPECT_EQ(e.path().filename(), "01-01-2026_12:00:00_screenshot.png");
        }
    // The name check sits inside the loop and would pass unseen with no picture at all, so the
    // count is checked as well.
    EXPECT_EQ(pngs, 1);
    t.press("ShareSheetSend");
    EXPECT_EQ(outbox(t)[0]["subject"], "Test subject.");
    test.Clear_SavedScreenShots();
    // An empty folder would also pass this loop; the check on keep.txt below shows that the
    // clearing was selective.
    for (const auto& e : fs::directory_iterator(t.dataFolder())) EXPECT_NE(e.path().extension(), ".png");
    EXPECT_TRUE(fs::exists(t.dataFolder() + "/keep.txt"));
}

// A share sheet that answers target lookups with a fixed text.
class FixedAnswerSheet : public platform::ShareSheet {
public:
    std::string answer;
    // Counts the requests that get as far as the sheet, so a share refused earlier leaves it
    // unchanged.
    int shares = 0;
    void share(const platform::ShareRequest&) override { ++shares; }
    // Always true, so a false from NativeSharee::TargetExists must come from its own check of the
    // package.
    bool targetExists(const std::string&, const std::string&) override { return true; }
    std::string findMatchingTarget(const std::string&, const std::string&) override { return answer; }
};

TEST(NativeShareeTarget, AcceptsOnlyPackageAngleClass) {
    TestDevice t;
    FixedAnswerSheet sheet;
    // The device is handed the address of a local object. The last line of the test sets it back
    // to null, because sheet is destroyed before t.
    platform::shareSheet(t.device()) = &sheet;
    struct Case {
        const char* answer;
        bool found;
        const char* package;
        const char* cls;
    };
    // The text is split at the first angle bracket and both halves must be non-empty: "a>b>c"
    // gives package "a" and class "b>c", while ">Main" and "com.app>" are refused.
    for (const Case c :
         {Case{"com.app>Main", true, "com.app", "Main"}, Case{">Main", false, "", ""}, Case{"com.app>", false, "", ""},
          Case{"com.app", false, "", ""}, Case{"", false, "", ""}, Case{"a>b>c", true, "a", "b>c"}}) {
        sheet.answer = c.answer;
        // Both outputs start with a wrong value, so the empty strings expected for a refused
        // answer show that a failed lookup clears them.
        std::string pkg = "stale", cls = "stale";
        EXPECT_EQ(NativeSharee::FindTarget(t.device(), "app", std::nullopt, pkg, cls), c.found) << c.answer;
        EXPECT_EQ(pkg, c.package) << c.answer;
        EXPECT_EQ(cls, c.cls) << c.answer;
    }
    // The sheet would now give a valid target, so the failure below can only come from the empty
    // package pattern.
    sheet.answer = "com.app>Main";
    std::string pkg = "stale", cls = "stale";
    EXPECT_FALSE(NativeSharee::FindTarget(t.device(), "", "x", pkg, cls)) << "an empty package pattern";
    EXPECT_EQ(pkg, "");
    EXPECT_FALSE(NativeSharee::TargetExists(t.device(), "", std::nullopt));

    NativeSharee onlyTitle(t.device());
    // The missing file is logged and not added, which leaves a title alone, and that does not
    // count as something to share.
    onlyTitle.SetTitle("Pick").SetSubject(std::nullopt).AddFile(t.dataFolder() + "/missing.png", "image/png");
    onlyTitle.Share();
    EXPECT_EQ(sheet.shares, 0);
    EXPECT_TRUE(t.traced("log: Share Error: attempting to share nothing!"));
    EXPECT_TRUE(t.traced("log: File does not exist at path or permission denied: " + t.dataFolder() + "/missing.png"));
    // The same object becomes shareable once it has text. The later SetTarget call decides the
    // target: the package is "com.app" and "ignored" does not remain as the class.
    onlyTitle.SetText("hello").SetTarget("", "ignored").SetTarget("com.app", std::nullopt).Share();
    EXPECT_EQ(sheet.shares, 1);
    EXPECT_EQ(onlyTitle.targetPackage, "com.app");
    EXPECT_EQ(onlyTitle.targetClass, "");
    platform::shareSheet(t.device()) = nullptr;
}

TEST(StoreLink, ComesFromTheReleaseSettingsAndRefusesOddAddresses) {
    for (const auto& [line, expected] : std::vector<std::pair<std::string, std::string>>{
             {"StoreAddress = https://store.example/app?id=", "https://store.example/app?id="},
             {"StoreAddress = javascript:alert(1)", sharing::kDefaultStoreAddress},
             {"StoreAddress = https://a b/", sharing::kDefaultStoreAddress}}) {
        // Each case gets its own cluster, so settings from one case cannot reach the next.
        app::headless::Cluster cluster;
        // The settings must be on disk before the device is created from the cluster below. An
        // address with another scheme or with a space falls back to the default.
        std::ofstream(cluster.dataRoot() + "/release_settings.cfg") << line << "\n";
        platform::Device& d = cluster.device("device");
        platform::DeviceScope scope(d);
        EXPECT_EQ(sharing::storeAddress(d), expected) << line;
        EXPECT_EQ(sharing::storeLink(d), expected + "com.ludo.game");
    }
}

}  // namespace
