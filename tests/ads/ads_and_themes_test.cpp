// Ads and board themes: one banner per menu visit, the boards removing it, the theme cards and the
// rewarded video that unlocks them, the themes drawn on both boards, AdDisplay's refusals, settings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ads/ad_display.h"
#include "ads/ad_mob_manager.h"
#include "ads/ad_settings.h"
#include "app/headless/test_device.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/video_ads.h"
#include "platform/widgets.h"
#include "services/ad_network/local_ad_network.h"
#include "services/video_ads/video_panel.h"
#include "settings/change_theme.h"
#include "settings/clickcontrol.h"

namespace {

using app::headless::TestDevice;

// Drives the ads and the board themes on a headless device with a local ad network. The tests load
// scenes, let simulated time run past the ad loads, and then read the scene objects, the
// preferences and the trace. Preferences and release settings are written before the scene or
// settings that read them are loaded. The helpers look up pictures, count banners and take an
// interstitial through one whole load, so that the tests can state outcomes only.
services::LocalAdNetwork& network(TestDevice& t) { return *services::localAdNetwork(t.device()); }

// A missing object, image or picture gives an empty name, so a comparison with a real name fails
// with a message instead of crashing.
std::string pictureOf(TestDevice& t, const char* object) {
    platform::SceneObject* o = t.find(object);
    auto* img = o ? o->get<platform::Image>() : nullptr;
    return img && img->picture ? img->picture->name : "";
}

// Counts the banners in the scene, apart from the network's own count. Objects already destroyed
// may still be listed, so they are skipped.
int bannerObjects(TestDevice& t) {
    int n = 0;
    for (platform::SceneObject* o : t->scenes().objects())
        if (!o->destroyed() && o->name() == "AdBanner") ++n;
    return n;
}

// Visits the menu twice with another scene between, since a banner kept from the first visit would
// show up as a second one.
TEST(Banner, TwoMenuVisitsLeaveOneBannerAndTheBoardsRemoveIt) {
    TestDevice t("MenuScene");
    t.runSeconds(1.2);
    t.loadScene("Main_Menu_local");
    t.loadScene("MenuScene");
    // Gives the second visit as much time as the first, so a banner it requests has loaded before
    // the count.
    t.runSeconds(1.2);
    EXPECT_EQ(network(t).liveBanners(), 1);
    EXPECT_EQ(bannerObjects(t), 1);
    t.loadScene("Ludo_local");
    // Both counts must drop: the network has to release its banner, and the object has to leave
    // the scene.
    EXPECT_EQ(network(t).liveBanners(), 0);
    EXPECT_EQ(bannerObjects(t), 0);
    EXPECT_TRUE(t.traced("log: Destroy banner ad  now in offline mode "));
}

// Starts straight on the board, without a menu visit that could have made a banner.
TEST(Banner, OfflineBoardWithoutAnyBannerStartsAsUsual) {
    TestDevice t("Ludo_local");
    EXPECT_FALSE(t.traced("log: Destroy banner ad  now in offline mode ")) << "no ad manager: nothing to remove";
    EXPECT_TRUE(t.find("DiceRollButton"));
}

// The menu with the theme window open and the rewarded video's first load failed.
class ThemeTest : public ::testing::Test {
protected:
    void open() {
        // Filling is off only while the menu makes its first request. The 1.1 seconds let that
        // request fail, and filling is then turned on so that a later load can succeed.
        network(t).rewarded.fill = false;
        t.loadScene("MenuScene");
        t.runSeconds(1.1);
        network(t).rewarded.fill = true;
        auto* click = t->scenes().findObjectOfType<Clickcontrol>(true);
        ASSERT_TRUE(click);
        click->Theme_window();
        // One frame lets the opened window start before it is looked up and read.
        t.runFrames(1);
        window = t->scenes().findObjectOfType<ChangeTheme>(true);
    }
    bool shown(const char* object) { return t.find(object)->activeInHierarchy(); }

    TestDevice t;
    ChangeTheme* window = nullptr;
};

// No preference is set beforehand, so this is the state of a new install: the default theme is
// ticked and theme 1 shows a lock.
TEST_F(ThemeTest, FreshInstallLocksBothAndTicksTheDefault) {
    open();
    EXPECT_TRUE(shown("DefaultMark"));
    EXPECT_FALSE(shown("Apply_Default"));
    EXPECT_TRUE(shown("Theme1Mark"));
    EXPECT_EQ(pictureOf(t, "Theme1Mark"), "icon_lock");
    EXPECT_FALSE(shown("Apply_theme1"));
    // The locked card must still take a press, because that press is what offers the video.
    EXPECT_TRUE(t.find("Theme1")->get<platform::Button>()->touchable());
}

// Goes through the presses in order: one with no video loaded, one skipped, one that only loads
// again, and one watched to the end. The unlock preference may change only after the last.
TEST_F(ThemeTest, NoVideoLoadedShowsNothingAndLoadsTheNextPressShowsAndOnlyAFinishUnlocks) {
    open();
    window->Theme1();
    t.runFrames(1);
    EXPECT_EQ(services::VideoPanel::active(t.device()), nullptr);
    // The press found no video, so it must neither open a panel nor give the theme away.
    EXPECT_EQ(t->prefs().getInt("UnlockTheme1", 0), 0);
    t.runSeconds(1.1);  // the load the press started
    window->Theme1();
    ASSERT_NE(services::VideoPanel::active(t.device()), nullptr);
    // Skipping closes the video without a reward; the frames after it let the result reach the
    // window before the checks.
    services::VideoPanel::active(t.device())->skip();
    t.runFrames(2);
    EXPECT_EQ(t->prefs().getInt("UnlockTheme1", 0), 0) << "a skipped video unlocks nothing";
    EXPECT_FALSE(shown("Apply_theme1"));

    window->Theme1();  // the skip started no load: this press loads
    t.runSeconds(1.1);
    window->Theme1();
    services::VideoPanel::active(t.device())->finish();
    t.runFrames(2);
    // Unlocking and selecting are stored apart: UnlockTheme1 becomes 1 while the "Theme 1" key is
    // still absent and the default keeps its tick.
    EXPECT_EQ(t->prefs().getInt("UnlockTheme1", 0), 1);
    EXPECT_TRUE(shown("Apply_theme1")) << "unlocked, not selected";
    EXPECT_FALSE(shown("Theme1VideoBadge"));
    EXPECT_EQ(t.find("Theme1Label")->get<platform::Text>()->text, "") << "no video offer once unlocked";
    EXPECT_TRUE(shown("DefaultMark"));
    EXPECT_FALSE(t->prefs().hasKey("Theme 1"));
    EXPECT_TRUE(t.traced("log: User rewarded with: 1 coins"));
}

TEST_F(ThemeTest, SelectingTheOtherThemeClearsTheFirst) {
    // Written before open, so the window comes up with both themes unlocked and the first one
    // selected.
    t->prefs().setInt("UnlockTheme1", 1);
    t->prefs().setInt("UnlockTheme2", 1);
    t->prefs().setInt("Theme 1", 1);
    open();
    EXPECT_EQ(pictureOf(t, "Theme1Mark"), "icon_check");
    EXPECT_TRUE(shown("Apply_Default"));
    window->Apply_theme2();
    // The default of -1 tells a stored 0 from a key that was never written: the old selection must
    // be cleared explicitly.
    EXPECT_EQ(t->prefs().getInt("Theme 1", -1), 0);
    EXPECT_EQ(t->prefs().getInt("Theme 2", -1), 1);
    EXPECT_TRUE(shown("Apply_theme1"));
    EXPECT_FALSE(shown("Theme1Mark"));
    // Going back to the default clears the selection but not the unlocks, so both apply buttons
    // are offered again.
    window->Apply_Default();
    EXPECT_EQ(t->prefs().getInt("Theme 2", -1), 0);
    EXPECT_TRUE(shown("Apply_theme1"));
    EXPECT_TRUE(shown("Apply_theme2"));
}

TEST(ThemeAppliers, BothBoardsDrawTheSelectedThemeAndThemeOneWinsATie) {
    struct Case {
        int theme1, theme2;
        const char* suffix;
    };
    // The cases are no theme, theme 2 alone, and both set. The last is the tie, where the pictures
    // must carry the _theme1 suffix.
    for (const Case c : {Case{0, 0, ""}, Case{0, 1, "_theme2"}, Case{1, 1, "_theme1"}}) {
        TestDevice t;
        // Stored before the board is loaded, on a new device for each case, so nothing carries
        // over from the case before.
        t->prefs().setInt("Theme 1", c.theme1);
        t->prefs().setInt("Theme 2", c.theme2);
        t.loadScene("Ludo_local");
        EXPECT_EQ(pictureOf(t, "Board"), std::string("board_offline") + c.suffix);
        EXPECT_EQ(pictureOf(t, "Background"), std::string("background") + c.suffix);
        EXPECT_EQ(pictureOf(t, "yellowPlayerIVBody"), std::string("pawn_yellow") + c.suffix);
        // The online board uses other objects and base names, but the same preferences must give
        // the same suffix.
        t.loadScene("GameScene");
        EXPECT_EQ(pictureOf(t, "ludoBoard"), std::string("board_online") + c.suffix);
        EXPECT_EQ(pictureOf(t, "pawnTop"), std::string("pawn_white") + c.suffix);
    }
}

// Calls each ad operation before anything has loaded. None may show an ad, and a refused
// interstitial must leave a new one loading.
TEST(AdDisplayOps, DeclineWhenNothingIsLoaded) {
    TestDevice t("Main_Menu_local");
    auto* display = t->scenes().findObjectOfType<AdDisplay>(true);
    ASSERT_TRUE(display);
    const auto first = display->interstitial;
    display->ShowFullAds();  // not loaded yet: a new interstitial object, nothing shown
    EXPECT_NE(display->interstitial, first);
    EXPECT_FALSE(t.find("AdInterstitial"));
    // Emptied so that the check after showDas sees only what that call wrote.
    t.clearTrace();
    display->showDas();
    EXPECT_TRUE(t.trace().empty());
    display->ShowRewardBasedVideo();
    EXPECT_TRUE(t.traced("log: Reward based video ad is not ready yet"));
    display->RequestBanner();  // no banner held: nothing happens
    display->DestroyBanner();
    const auto request = AdDisplay::CreateAdRequest();
    EXPECT_EQ(request.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(request.gender, 1);
    EXPECT_EQ(request.birthYear, 1985);
    EXPECT_EQ(request.extras.at("color_bg"), "9B30FF");
    // Lets the interstitial requested by ShowFullAds finish loading, which proves that the
    // replacement was really asked for.
    t.runSeconds(1.1);
    EXPECT_TRUE(t.traced("log: HandleInterstitialLoaded event received"));
}

// Mixes good and bad values in one settings file, to show that a bad entry is dropped by itself
// while the others are still taken.
TEST(AdSettings, UnitsAndTestDevicesComeFromTheReleaseSettings) {
    app::headless::Cluster cluster;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the device is created.
    std::ofstream(cluster.dataRoot() + "/release_settings.cfg")
        << "BannerAdId = ca-app-pub-1234567890123456/1234567890\n"
        << "InterstitialAdId = not-a-unit\n"
        << "AdTestDevices = 0123456789ABCDEF0123456789ABCDEF, FEDCBA9876543210FEDCBA9876543210\n"
        << "RewardVideoTestDevices = 0123456789abcdef0123456789abcdef\n"
        << "VideoAdServiceId = 1234567\n";
    platform::Device& d = cluster.device("device");
    platform::DeviceScope scope(d);
    const ads::AdSettings& s = ads::adSettings(d);
    EXPECT_EQ(s.bannerAdId, "ca-app-pub-1234567890123456/1234567890");
    // Compared with a default-built AdSettings, so the test holds even if the default unit
    // changes.
    EXPECT_EQ(s.interstitialAdId, ads::AdSettings{}.interstitialAdId) << "a malformed unit keeps the default";
    EXPECT_EQ(s.adTestDevices.size(), 2u);
    EXPECT_TRUE(s.rewardVideoTestDevices.empty()) << "lower-case ids are refused";
    EXPECT_EQ(s.videoAdServiceId, "1234567");
}

TEST(AdSettings, AMissingOrBadVideoAdServiceIdIsNamedInTheLogWhenTheServiceIsFirstUsed) {
    struct Case {
        const char* line;
        bool warned;
    };
    // An empty file, an id with letters, one of three digits and a valid one of seven digits; only
    // the last may pass without a warning.
    for (const Case c : {Case{"", true}, Case{"VideoAdServiceId = 12ab567\n", true},
                         Case{"VideoAdServiceId = 123\n", true}, Case{"VideoAdServiceId = 1234567\n", false}}) {
        SCOPED_TRACE(c.line);
        app::headless::Cluster cluster;
        std::ofstream(cluster.dataRoot() + "/release_settings.cfg") << c.line;
        platform::Device& d = cluster.device("device");
        platform::DeviceScope scope(d);
        int warnings = 0;
        // Adds 1 for each trace line with the warning's opening words. It is installed before the
        // service is fetched, so an early warning would be counted too.
        d.setTraceSink([&warnings](std::string_view line) {
            warnings += line.starts_with("log: Video ads: no valid VideoAdServiceId");
        });
        platform::VideoAds* ads = platform::videoAds(d);
        ASSERT_TRUE(ads);
        ads->isReady("rewardedVideo");
        // The second use must not warn again: the count stays at 1 for a bad id.
        ads->isReady("rewardedVideo");
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
    }
}

}  // namespace

namespace {
// Loads one interstitial of the stand-in and says whether it filled (and with which failure, if not).
struct LoadOutcome {
    bool loaded = false;
    // Stays empty unless the failedToLoad event fires.
    std::string failure;
};
// Loads, and if the ad filled also shows and closes it. Each call moves the device's clock on by
// the load time and about 0.3 seconds, which counts towards the cap's times.
LoadOutcome loadInterstitial(TestDevice& t) {
    auto ad = network(t).createInterstitial(ads::AdSettings{}.interstitialAdId);
    LoadOutcome out;
    // Subscribed before loadAd, so a failure reported at once is caught as well.
    ad->events.failedToLoad.add([&out](const std::string& why) { out.failure = why; });
    ad->loadAd({});
    t.runSeconds(network(t).loadSeconds + 0.1);
    out.loaded = ad->isLoaded();
    if (out.loaded) ad->show();
    t.runSeconds(0.1);
    // Closes the ad if it is on screen, so the next call starts with none showing.
    if (platform::SceneObject* shown = t.find("AdInterstitialClose")) t->input().press(*shown);
    t.runSeconds(0.1);
    return out;
}
}  // namespace

// Meets the cap's conditions one at a time: first the game, then the free time, then the interval
// since the last ad.
TEST(AdFrequencyCap, NoneInTheFirstGameOrMinutesThenAtMostOneAnInterval) {
    TestDevice t("Main_Menu_local");
    int games = 0;
    // Reads the local counter on each call, so setting games to 1 below takes effect without
    // registering again.
    network(t).gamesPlayed = [&games] { return games; };
    // One game, 180 seconds free of ads, and 180 seconds between ads.
    network(t).setInterstitialCap({1, 180, 180});

    LoadOutcome first = loadInterstitial(t);
    EXPECT_FALSE(first.loaded) << "no ad before the first game is played";
    EXPECT_EQ(first.failure, "No fill (frequency cap)");
    games = 1;
    EXPECT_FALSE(loadInterstitial(t).loaded) << "nor in the first three minutes";
    t.runSeconds(180);
    EXPECT_TRUE(loadInterstitial(t).loaded) << "after both, one fills";
    EXPECT_FALSE(loadInterstitial(t).loaded) << "the next only once the interval has passed";
    // 170 seconds still fall short of the interval; the 11 after the refused load bring it to 181,
    // past the 180.
    t.runSeconds(170);
    EXPECT_FALSE(loadInterstitial(t).loaded);
    t.runSeconds(11);
    EXPECT_TRUE(loadInterstitial(t).loaded);

    // The cap's clock is kept in the preference store: a new run of the app does not start it again.
    EXPECT_GE(t->prefs().getInt("AdNetworkSecondsInApp"), 350);
    network(t).setInterstitialCap({});
    EXPECT_TRUE(loadInterstitial(t).loaded) << "no cap: every load fills";
}

TEST(AdSettings, TheFrequencyCapComesFromTheReleaseSettings) {
    app::headless::Cluster cluster;
    std::ofstream(cluster.dataRoot() + "/release_settings.cfg") << "InterstitialFreeGames = 2\n"
                                                                << "InterstitialFreeSeconds = -5\n"
                                                                << "InterstitialIntervalSeconds = 600\n";
    platform::Device& d = cluster.device("device");
    platform::DeviceScope scope(d);
    const ads::AdSettings& s = ads::adSettings(d);
    EXPECT_EQ(s.interstitialFreeGames, 2);
    // The negative value is refused by itself; the settings on either side of it in the file are
    // still read.
    EXPECT_EQ(s.interstitialFreeSeconds, 180) << "a bad value keeps the default";
    EXPECT_EQ(s.interstitialIntervalSeconds, 600);
}
