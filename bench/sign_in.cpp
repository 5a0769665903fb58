// From a fresh start to a usable menu (consent, guest sign-in, record, lobby), and the cost of one
// frame of each start-screen state. Goals: the menu in under 1 s; no frame over 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/headless/cluster.h"
#include "platform/device.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "services/social/local_social_account.h"

namespace {

using Clock = std::chrono::steady_clock;

bool pressIn(app::headless::Cluster& c, platform::Device& d, const char* name) {
    platform::SceneObject* o = d.scenes().findIncludingInactive(name);
    if (!o || !d.input().press(*o)) return false;
    c.step();
    return true;
}

// A fresh data folder each time: the hub's database and keys, the preferences, the guest account.
// Counters: the game time the player waits (frames of 1/30 s, with the sign-in's 0.1 s checks) and
// the frames it took; the measured time is the computing of it all.
void BM_FreshStartToMenu(benchmark::State& state) {
    double frames = 0, setupMs = 0, signInMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app::headless::Cluster cluster;
        platform::Device& d = cluster.device("device");
        const auto t1 = Clock::now();
        platform::DeviceScope scope(d);
        const uint64_t start = cluster.frameCount();
        d.scenes().loadScene("LoginSplash");
        cluster.step();
        if (!pressIn(cluster, d, "PressToPlay") || !pressIn(cluster, d, "guestLoginButton")) {
            state.SkipWithError("the start screen has no accept or guest button");
            return;
        }
        while (d.scenes().activeSceneName() != "MenuScene" && cluster.frameCount() - start < 300) cluster.step();
        cluster.step();  // the menu's first frame: built and started
        if (d.scenes().activeSceneName() != "MenuScene") {
            state.SkipWithError("the menu never loaded");
            return;
        }
        frames = static_cast<double>(cluster.frameCount() - start);
        setupMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        signInMs += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    }
    // Split of the measured time: the device with its services (hub database and keys made on
    // the fresh folder), then the screens from the gate to the menu.
    state.counters["setup_ms"] = setupMs / static_cast<double>(state.iterations());
    state.counters["screens_ms"] = signInMs / static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
    state.counters["game_seconds"] = frames * app::headless::kFrameTime;
}
BENCHMARK(BM_FreshStartToMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame (device step and draw list) of a start-screen state; "max_ms" is the slowest frame.
void lobbyFrame(benchmark::State& state, const std::string& setup) {
    app::headless::Cluster cluster;
    platform::Device& d = cluster.device("device");
    platform::DeviceScope scope(d);
    d.scenes().loadScene("LoginSplash");
    cluster.step();
    if (setup != "gate") pressIn(cluster, d, "PressToPlay");
    if (setup == "email" || setup == "register") pressIn(cluster, d, "IDLoginButtonPressed");
    if (setup == "register") pressIn(cluster, d, "showRegisterDialog");
    if (setup == "social") pressIn(cluster, d, "facebookLoginButton");
    cluster.runFrames(5);
    std::vector<platform::DrawItem> items;
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d.step(app::headless::kFrameTime);
        platform::collectDrawList(d, items);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["max_ms"] = worst;
    state.counters["items"] = static_cast<double>(items.size());
}
void BM_LobbyFrame_Gate(benchmark::State& s) { lobbyFrame(s, "gate"); }
void BM_LobbyFrame_Login(benchmark::State& s) { lobbyFrame(s, "login"); }
void BM_LobbyFrame_EmailDialog(benchmark::State& s) { lobbyFrame(s, "email"); }
void BM_LobbyFrame_RegisterDialog(benchmark::State& s) { lobbyFrame(s, "register"); }
void BM_LobbyFrame_SocialDialog(benchmark::State& s) { lobbyFrame(s, "social"); }
BENCHMARK(BM_LobbyFrame_Gate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyFrame_Login)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyFrame_EmailDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyFrame_RegisterDialog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LobbyFrame_SocialDialog)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
