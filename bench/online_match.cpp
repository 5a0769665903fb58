// Whole four-seat online matches (one human played at random, three bots) on the virtual clock.
#include <benchmark/benchmark.h>

#include "app/headless/cluster.h"
#include "app/scenario/match_setup.h"
#include "online/match/game_gui_controller.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {

GameGUIController* gui(platform::Device& d) { return d.scenes().findObjectOfType<GameGUIController>(true); }

// Plays one match to its finish window; returns the frames it took.
uint64_t playMatch(app::headless::Cluster& cluster) {
    platform::Device& a = *cluster.find("A");
    const uint64_t start = cluster.frameCount();
    for (int sec = 0; sec < 30000 && !gui(a)->FinishWindowActive; ++sec) {
        platform::DeviceScope scope(a);
        if (auto* die = a.scenes().find("PlayersDices0"))
            if (auto* btn = die->get<platform::Button>(); btn && btn->touchable()) btn->click();
        cluster.runSeconds(1);
    }
    return cluster.frameCount() - start;
}

void BM_WholeMatch(benchmark::State& state) {
    uint64_t frames = 0, matches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::headless::Cluster cluster;
        cluster.device("A");
        app::scenario::MatchSetup s;
        s.players = {"A"};
        s.bots = 3;
        app::scenario::setupMatch(cluster, s);
        state.ResumeTiming();
        frames += playMatch(cluster);
        ++matches;
    }
    state.counters["matches/s"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsRate);
    state.counters["frames/match"] = static_cast<double>(frames) / static_cast<double>(matches ? matches : 1);
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MatchFrame(benchmark::State& state) {
    app::headless::Cluster cluster;
    cluster.device("A");
    app::scenario::MatchSetup s;
    s.players = {"A"};
    s.bots = 3;
    app::scenario::setupMatch(cluster, s);
    cluster.runSeconds(5);
    for (auto _ : state) cluster.step();
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
