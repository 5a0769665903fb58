// The video-ad stand-in and its panel: each way a video ends gives its result once, between frames;
// the panel covers the scene (also one loaded while it plays) and blocks touches meant for it.
#include "services/video_ads/local_video_ads.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/headless/test_device.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "services/video_ads/video_panel.h"

namespace {

using platform::VideoAdResult;

// Collects each result in order, so a test can tell none, one and a repeated one apart. The
// callback holds a pointer to this object, which must therefore stay in place while a result may
// still arrive.
struct Watch {
    std::vector<VideoAdResult> results;
    void show(services::LocalVideoAds& ads, const char* placement = "rewardedVideo") {
        ads.show(placement, [this](VideoAdResult r) { results.push_back(r); });
    }
};

TEST(LocalVideoAds, EachEndingGivesItsResultOnceAndClosesThePanel) {
    struct Case {
        const char* how;
        VideoAdResult expected;
    };
    // The countdown and the skip button go through the running panel as a player would; the other
    // three call the panel's methods directly. Two ways to finish and two to skip must each come
    // to the same result.
    for (const Case c : {Case{"countdown", VideoAdResult::Finished}, Case{"finish", VideoAdResult::Finished},
                         Case{"skip button", VideoAdResult::Skipped}, Case{"skip", VideoAdResult::Skipped},
                         Case{"fail", VideoAdResult::Failed}}) {
        SCOPED_TRACE(c.how);
        app::headless::TestDevice t("Main_Menu_local");
        auto& ads = services::installLocalVideoAds(t.device());
        Watch w;
        w.show(ads);
        t.runFrames(1);
        ASSERT_NE(t.find("VideoPanel"), nullptr);
        EXPECT_FALSE(ads.isReady("rewardedVideo")) << "one video at a time";
        services::VideoPanel* panel = services::VideoPanel::active(t.device());
        ASSERT_NE(panel, nullptr);
        const std::string how = c.how;
        if (how == "countdown") {
            // Stops half a second before the end, where nothing may have arrived, and then runs
            // one second more, which passes the end by half a second.
            t.runSeconds(ads.videoSeconds - 0.5);
            EXPECT_TRUE(w.results.empty()) << "ended before its time";
            t.runSeconds(1);
        } else if (how == "skip button") {
            ASSERT_TRUE(t.press("SkipVideo"));
        } else {
            how == "finish" ? panel->finish() : how == "skip" ? panel->skip() : panel->fail();
            // The panel has been told to end, but the callback must not run inside that call. The
            // result is delivered in the frames that follow.
            EXPECT_TRUE(w.results.empty()) << "the result must arrive between frames";
        }
        t.runFrames(2);
        ASSERT_EQ(w.results.size(), 1u);
        EXPECT_EQ(w.results[0], c.expected);
        EXPECT_EQ(services::VideoPanel::active(t.device()), nullptr);
        EXPECT_EQ(t.find("VideoPanel"), nullptr);
        EXPECT_TRUE(ads.isReady("rewardedVideo"));
        // Runs for longer than a whole video, so that a countdown still going after the panel
        // closed would show up as a second result.
        t.runSeconds(ads.videoSeconds + 1);
        EXPECT_EQ(w.results.size(), 1u) << "a video ends once";
    }
}

TEST(LocalVideoAds, APlacementThatIsNotReadyFailsAndShowsNothing) {
    app::headless::TestDevice t("Main_Menu_local");
    auto& ads = services::installLocalVideoAds(t.device());
    // Readiness is kept per placement: switching this one off leaves "other" ready. A refused
    // video still answers through the callback, so a waiting caller is released.
    ads.setReady("rewardedVideo", false);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    EXPECT_TRUE(ads.isReady("other"));
    Watch w;
    w.show(ads);
    t.runFrames(1);
    EXPECT_EQ(w.results, std::vector<VideoAdResult>{VideoAdResult::Failed});
    EXPECT_EQ(t.find("VideoPanel"), nullptr);
    ads.setAllReady(false);
    EXPECT_FALSE(ads.isReady("other"));
    // Setting all of them also overrides the single placement that was switched off above.
    ads.setAllReady(true);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
}

TEST(LocalVideoAds, ASecondVideoWhileOneShowsFails) {
    app::headless::TestDevice t("Main_Menu_local");
    auto& ads = services::installLocalVideoAds(t.device());
    Watch first, second;
    first.show(ads);
    // The second request is refused with its own Failed result, while the first video plays on and
    // has no result yet.
    second.show(ads);
    t.runFrames(1);
    EXPECT_EQ(second.results, std::vector<VideoAdResult>{VideoAdResult::Failed});
    EXPECT_TRUE(first.results.empty());
    // This panel does not go through the ad service at all. Its show() returns false because a
    // device has room for one panel at a time, whoever opened it.
    services::VideoPanel other(t.device());
    EXPECT_FALSE(other.show(
        3, [] {}, [] {}))
        << "another service's panel waits its turn too";
}

TEST(VideoPanel, CoversTheSceneAndAnySceneLoadedWhileItPlays) {
    app::headless::TestDevice t("Main_Menu_local");
    services::VideoPanel panel(t.device());
    int finished = 0, skipped = 0;
    ASSERT_TRUE(panel.show(
        5, [&] { ++finished; }, [&] { ++skipped; }));
    t.runFrames(1);
    // Dropping the lines of the first scene load means that any "scene:" line found below comes
    // from the touch.
    t.clearTrace();
    // A real touch on a menu button below the panel (one the panel's own Skip button does not cover).
    const platform::Vec3 at = t.find("four_player")->position();
    // Raw pointer events at the button's position are used because they name no target, so
    // whatever lies on top there receives them.
    t->input().pointerDown({at.x, at.y});
    t->input().pointerUp({at.x, at.y});
    t.runFrames(2);
    EXPECT_TRUE(t.traceStartingWith("scene:").empty()) << "a touch on the scene below must be caught by the panel";
    // Loading a scene replaces the objects below, but the panel has to survive it and move behind
    // the new roots in the list, since the last root is drawn on top.
    t.loadScene("Main_Menu_local");
    t.runFrames(1);
    ASSERT_NE(t.find("VideoPanel"), nullptr);
    const auto roots = t->scenes().roots();
    EXPECT_EQ(roots.back()->name(), "VideoPanel") << "the panel must stay drawn last";
    // The video lasts five seconds and some frames have already passed, so this run takes it past
    // its end. It must finish once and not count as skipped, despite the touch and the scene
    // change.
    t.runSeconds(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(skipped, 0);
}

}  // namespace
