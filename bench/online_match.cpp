// Whole four-seat online matches (one human touched at random, three bots) on the virtual clock at
// full speed, and the cost of one frame of a running match in time and heap allocations.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "app/headless/cluster.h"
#include "app/scenario/match_setup.h"
#include "bench/allocation_counter.h"
#include "online/lobby/game_manager.h"
#include "online/lobby/player_object.h"
#include "online/match/game_gui_controller.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {

GameGUIController* gui(platform::Device& d) { return d.scenes().findObjectOfType<GameGUIController>(true); }

// One device against three bots, seated and started.
struct BotMatch {
    app::headless::Cluster cluster;
    platform::Device* device = nullptr;
    platform::SceneObject* die = nullptr;
    std::mt19937 rng{7};

    explicit BotMatch(uint64_t seed) : cluster(config(seed)) {
        device = &cluster.device("A");
        app::scenario::MatchSetup s;
        s.players = {"A"};
        s.bots = 3;
        const std::string error = app::scenario::setupMatch(cluster, s);
        if (!error.empty()) throw std::runtime_error(error);
        die = device->scenes().find("PlayersDices0");
    }
    static app::headless::ClusterConfig config(uint64_t seed) {
        app::headless::ClusterConfig c;
        c.seed = seed;
        return c;
    }
    bool over() { return gui(*device)->FinishWindowActive; }

    // The human touches whatever is offered the moment it is offered: the die, or a ringed pawn.
    void touch() {
        platform::DeviceScope scope(*device);
        if (auto* b = die->get<platform::Button>(); b && b->touchable()) {
            device->input().press(*die);
            return;
        }
        auto& gm = GameManager::of(*device);
        platform::SceneObject* choices[4];
        int n = 0;
        for (platform::SceneObject* o : gm.playerObjects.at(gm.myPlayerIndex)->pawns)
            if (auto* b = o->get<platform::Button>(); b && b->touchable()) choices[n++] = o;
        if (n) device->input().press(*choices[std::uniform_int_distribution<int>(0, n - 1)(rng)]);
    }
    void frame() {
        touch();
        cluster.step();
    }
};

void BM_WholeMatch(benchmark::State& state) {
    uint64_t frames = 0, matches = 0, seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<BotMatch>(seed++);
        state.ResumeTiming();
        const uint64_t start = m->cluster.frameCount();
        // A match that never ends would be a fault; a generous cap keeps the run finite anyway.
        for (int i = 0; i < 30 * 3600 && !m->over(); ++i) m->frame();
        if (!m->over()) state.SkipWithError("a match did not end within an hour of game time");
        frames += m->cluster.frameCount() - start;
        ++matches;
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["matches/s"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsRate);
    state.counters["frames/match"] = static_cast<double>(frames) / static_cast<double>(matches ? matches : 1);
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(12);

// One frame of a match in play (a new match is seated, untimed, whenever one ends).
void BM_MatchFrame(benchmark::State& state) {
    uint64_t seed = 100;
    auto m = std::make_unique<BotMatch>(seed++);
    m->cluster.runSeconds(2);
    uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        if (m->over()) {
            state.PauseTiming();
            m = std::make_unique<BotMatch>(seed++);
            m->cluster.runSeconds(2);
            state.ResumeTiming();
        }
        const long long before = bench::allocationCount();
        m->frame();
        allocations += static_cast<uint64_t>(bench::allocationCount() - before);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kNanosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
