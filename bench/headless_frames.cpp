// Cost of headless frames and of scenario runs, which bound how long the scenario suite takes.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/headless/test_device.h"
#include "app/scenario/runner.h"
#include "platform/tween.h"

namespace {

// One frame of the engine test scene (routines, calls, triggers, a tween between frames).
void BM_EngineTestFrame(benchmark::State& state) {
    app::headless::TestDevice t("EngineTest");
    for (auto _ : state) {
        if (t.device().tweens().running() == 0) {
            t.clearTrace();
            t.press("StartTween");
        }
        t.runFrames(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineTestFrame);

// A whole short scenario: a device made, the scene loaded, three seconds of frames.
void BM_ScenarioRun(benchmark::State& state) {
    const std::string text = "scene load EngineTest\npress StartTicking\nwait 3\ninspect EngineTestScript.ticks\n";
    for (auto _ : state) {
        std::ostringstream out, err;
        benchmark::DoNotOptimize(app::scenario::runScenario(text, "bench.scn", {}, out, err));
    }
}
BENCHMARK(BM_ScenarioRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
