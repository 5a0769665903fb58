// Frames of the screens around the games: the online menu, the shop, the friends list with 200
// friends, and the allocations per frame of the shown banner and of the rewarded-video panel.
// A frame here is the device's step plus the draw list the front ends draw from.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/headless/test_device.h"
#include "bench/allocation_counter.h"
#include "friends/facebook_friends_menu.h"
#include "platform/draw_list.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "services/ad_network/local_ad_network.h"
#include "services/video_ads/video_panel.h"
#include "tests/friends/friends_fakes.h"

namespace {

// One frame of the device and its draw list; the draw list's storage is reused like the front ends do.
struct Frame {
    app::headless::TestDevice& t;
    std::vector<platform::DrawItem> items;
    void operator()() {
        t.runFrames(1);
        items.clear();
        platform::collectDrawList(t.device(), items);
        benchmark::DoNotOptimize(items.data());
    }
};

void BM_MenuFrame(benchmark::State& state) {
    app::headless::TestDevice t("MenuScene");
    t.runSeconds(1.5);  // the banner has loaded
    Frame frame{t, {}};
    for (auto _ : state) frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_ShopFrame(benchmark::State& state) {
    app::headless::TestDevice t("MenuScene");
    t.press("ShopButton");
    t.runSeconds(0.5);
    Frame frame{t, {}};
    for (auto _ : state) frame();
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

// The friends window with 200 friends: the frames while the rows arrive, then an idle one.
void BM_FriendsListFrame(benchmark::State& state) {
    friends_test::FakeChat chat;  // outlives the device, whose room manager lets go of it last
    app::headless::TestDevice t;
    friends_test::FriendsBackend backend{t.device()};
    for (int i = 0; i < 200; ++i) backend.addFriend("F" + std::to_string(i), "Friend number " + std::to_string(i));
    platform::onlineServices(t.device()).backend = &backend;
    platform::onlineServices(t.device()).chat = &chat;
    t.loadScene("MenuScene");
    auto* menu = t.find("FacebookFriendsMenu")->get<FacebookFriendsMenu>();
    Frame frame{t, {}};
    const bool arriving = state.range(0) == 1;
    for (auto _ : state) {
        if (arriving && menu->pendingRows() == 0 && menu->friendsObjects.size() >= 200) {
            state.PauseTiming();
            menu->hideFriends();
            menu->GetPlayfabFriends();
            t.runFrames(2);  // the list and the records arrive: from here rows are made
            state.ResumeTiming();
        } else if (!arriving && menu->friendsObjects.size() < 200) {
            state.PauseTiming();
            menu->GetPlayfabFriends();
            t.runFrames(60);
            state.ResumeTiming();
        }
        frame();
    }
    t.loadScene("Main_Menu_local");
}
BENCHMARK(BM_FriendsListFrame)->Arg(1)->Arg(0)->ArgNames({"arriving"})->Unit(benchmark::kMicrosecond);

// The two frames of an opening that the arriving frames above leave out: the one in which the friends
// list arrives (200 record reads start) and the one in which the 200 records arrive.
void BM_FriendsListOpeningFrames(benchmark::State& state) {
    friends_test::FakeChat chat;  // outlives the device, whose room manager lets go of it last
    app::headless::TestDevice t;
    friends_test::FriendsBackend backend{t.device()};
    for (int i = 0; i < 200; ++i) backend.addFriend("F" + std::to_string(i), "Friend number " + std::to_string(i));
    platform::onlineServices(t.device()).backend = &backend;
    platform::onlineServices(t.device()).chat = &chat;
    t.loadScene("MenuScene");
    auto* menu = t.find("FacebookFriendsMenu")->get<FacebookFriendsMenu>();
    Frame frame{t, {}};
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        menu->hideFriends();
        t.runFrames(1);
        menu->GetPlayfabFriends();
        if (which == 1) t.runFrames(1);
        state.ResumeTiming();
        frame();
    }
    t.loadScene("Main_Menu_local");
}
BENCHMARK(BM_FriendsListOpeningFrames)->Arg(0)->Arg(1)->ArgNames({"records"})->Unit(benchmark::kMicrosecond);

// Heap allocations of the ad views once shown: a frame of the menu with its banner, then one with the
// rewarded video playing. Reported as the counter allocs_per_frame (the goal is 0).
void BM_AdViewsAllocations(benchmark::State& state) {
    app::headless::TestDevice t("MenuScene");
    services::LocalAdNetwork& net = *services::localAdNetwork(t.device());
    t.runSeconds(1.5);
    const bool video = state.range(0) == 1;
    auto startVideo = [&] {
        net.rewardedVideo().loadAd({}, "ca-app-pub-3940256099942544/5224354917");
        t.runSeconds(1.5);
        net.videoSeconds = 600;  // a long video, its countdown label short
        net.rewardedVideo().show();
        t.runFrames(5);  // counters and labels settle
    };
    if (video) startVideo();
    t.runFrames(5);
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        if (video && !services::VideoPanel::active(t.device())) {
            state.PauseTiming();
            t.runSeconds(2.5);  // the reward notice goes
            startVideo();
            state.ResumeTiming();
        }
        const long long before = bench::allocationCount();
        t.runFrames(1);
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
}
BENCHMARK(BM_AdViewsAllocations)->Arg(0)->Arg(1)->ArgNames({"video"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
