// The offline table's cost: one frame of a running four-player table (time and heap allocations),
// and whole games played headless by a random player on the virtual clock.
#include <benchmark/benchmark.h>

#include <random>

#include "app/scenes/scenes.h"
#include "bench/allocation_counter.h"
#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace {

constexpr float kFrame = 1.0f / 30;

// A device showing the four-player table.
struct Table {
    platform::Device device{platform::DeviceConfig{"bench", "", "com.ludo.game", 7}};
    platform::DeviceScope scope{device};
    Table() {
        app::registerScenes(device);
        MainMenuScript::howManyPlayers() = 4;
        device.scenes().loadScene("Ludo_local");
        device.step(kFrame);
    }
    GameScript& game() { return *device.scenes().findObjectOfType<GameScript>(); }
};

// The table waiting in the choosing state (rings shown, the ringed colour drawn on top every frame,
// the indicator blinking): the busiest steady state of the per-frame step.
void BM_TableFrame(benchmark::State& state) {
    Table t;
    t.device.random().scriptNext(6);
    t.game().DiceRollButton->click();
    for (int i = 0; i < 60; ++i) t.device.step(kFrame);  // past the choice and the die's tumble
    const long long before = bench::allocationCount();
    long long frames = 0;
    for (auto _ : state) {
        t.device.step(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_TableFrame);

// Plays one game to its end: the die is touched whenever it can be, and a random ringed pawn is
// touched whenever there is one. Returns the frames it took.
long long playGame(Table& t, std::mt19937& pick) {
    GameScript& g = t.game();
    long long frames = 0;
    while (g.playerTurn != "NONE" && frames < 200000) {
        if (g.DiceRollButton->touchable()) {
            g.DiceRollButton->click();
        } else {
            int ringed[4], n = 0;
            const int first =
                offline::firstPawnOf(static_cast<offline::Colour>(std::max(0, offline::colourOfTurn(g.playerTurn))));
            for (int k = 0; k < 4; ++k)
                if (g.button(first + k)->touchable()) ringed[n++] = first + k;
            if (n > 0) g.button(ringed[std::uniform_int_distribution<int>(0, n - 1)(pick)])->click();
        }
        t.device.step(kFrame);
        ++frames;
    }
    return frames;
}

void BM_WholeGame(benchmark::State& state) {
    std::mt19937 pick(11);
    long long frames = 0, games = 0;
    for (auto _ : state) {
        Table t;
        frames += playGame(t, pick);
        ++games;
    }
    state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["frames_per_game"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(games));
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
