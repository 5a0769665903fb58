// One frame of each lobby screen (the frame's steps plus the draw list the window draws from):
// the menu, the game configuration, the waiting room while it searches, the profile editor.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/headless/cluster.h"
#include "app/scenario/commands.h"
#include "app/scenario/lexer.h"
#include "bench/allocation_counter.h"
#include "platform/device.h"
#include "platform/draw_list.h"

namespace {

// Runs scenario lines on a cluster of one signed-in device.
struct Lobby {
    app::headless::Cluster cluster;
    app::scenario::Context ctx{cluster, "bench.scn", "."};
    explicit Lobby(const std::vector<std::string>& lines) {
        run("lobby guest Bench");
        for (const auto& l : lines) run(l);
    }
    void run(const std::string& line) {
        std::vector<app::scenario::Token> words;
        std::string error;
        if (!app::scenario::splitLine(line, words, error) || words.empty()) throw std::runtime_error(error);
        const app::scenario::Command* c = app::scenario::findCommand(words[0].text);
        if (!c) throw std::runtime_error("no command " + words[0].text);
        words.erase(words.begin());
        c->handler(ctx, app::scenario::Args(ctx, words));
    }
};

void lobbyFrame(benchmark::State& state, const std::vector<std::string>& lines) {
    Lobby lobby(lines);
    platform::Device& d = lobby.cluster.current();
    std::vector<platform::DrawItem> items;
    uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        lobby.cluster.step();
        platform::collectDrawList(d, items);
        benchmark::DoNotOptimize(items.data());
        allocations += static_cast<uint64_t>(bench::allocationCount() - before);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}

void BM_MenuFrame(benchmark::State& s) { lobbyFrame(s, {"wait 1"}); }
void BM_ConfigurationFrame(benchmark::State& s) { lobbyFrame(s, {"press player4", "wait 0.5"}); }
// Four seats so that nobody arrives within the measured frames: the strip cycles, the seats wait.
void BM_WaitingRoomFrame(benchmark::State& s) { lobbyFrame(s, {"press player4", "press startGame", "wait 1"}); }
void BM_ProfileEditorFrame(benchmark::State& s) { lobbyFrame(s, {"press playerAvatar", "wait 0.5"}); }

BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfigurationFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitingRoomFrame)->Unit(benchmark::kMicrosecond)->Iterations(120);
BENCHMARK(BM_ProfileEditorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
