// The engine's frame step on a busy scene: 300 objects, 40 trigger areas, 5 tweens always running.
// Reports nanoseconds per frame and heap allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "platform/device.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/trigger.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace {

using namespace platform;

// A square's or pawn's script: counts what it hears, as a board script would.
class BenchCounter : public Script {
    LUDO_SCRIPT(BenchCounter)
public:
    static void describe(ClassBuilder<BenchCounter>&) {}
    long long updates = 0, enters = 0, exits = 0;
    void update() override { ++updates; }
    void onTriggerEnter(SceneObject&) override { ++enters; }
    void onTriggerExit(SceneObject&) override { ++exits; }
};
LUDO_REGISTER_SCRIPT(BenchCounter)

// Sends each pawn back and forth along its row of squares; its completion restarts the move.
class BenchMover : public Script {
    LUDO_SCRIPT(BenchMover)
public:
    static void describe(ClassBuilder<BenchMover>& b) { b.op("Restart", &BenchMover::Restart); }
    TweenArgs there, back;
    bool forward = true;
    void Restart() {
        forward = !forward;
        device().tweens().moveTo(gameObject(), forward ? there : back);
    }
};
LUDO_REGISTER_SCRIPT(BenchMover)

struct BusyScene {
    Device device{DeviceConfig{}};
    BusyScene() {
        SceneManager& sm = device.scenes();
        sm.registerScene("Busy", [](Device& d) {
            SceneManager& s = d.scenes();
            int made = 0;
            auto& board = s.create("Board");
            board.add<Image>();
            ++made;
            // 35 squares in 5 rows of 7, each with a trigger area and a script.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 7; ++col) {
                    auto& sq = s.create("Square" + std::to_string(row * 7 + col), &board);
                    sq.setTag("blocks");
                    sq.setLocalPosition({100.0f + 60 * col, 200.0f + 200 * row, 0});
                    sq.setSize({56, 56});
                    sq.add<Image>();
                    sq.add<TriggerArea>();
                    sq.add<BenchCounter>();
                    ++made;
                }
            // 5 pawns, one per row, moving along it.
            for (int row = 0; row < 5; ++row) {
                auto& pawn = s.create("Pawn" + std::to_string(row), &board);
                pawn.setLocalPosition({100, 200.0f + 200 * row, 0});
                pawn.setSize({36, 36});
                pawn.add<Image>();
                pawn.add<Button>();
                pawn.add<TriggerArea>();
                pawn.add<BenchCounter>();
                auto& mover = pawn.add<BenchMover>();
                std::vector<Vec3> out, home;
                for (int col = 1; col < 7; ++col) out.emplace_back(100.0f + 60 * col, 200.0f + 200 * row, 0);
                for (int col = 5; col >= 0; --col) home.emplace_back(100.0f + 60 * col, 200.0f + 200 * row, 0);
                const ValueList there(out.begin(), out.end()), back(home.begin(), home.end());
                mover.there = TweenArgs::from(d, {{"path", there},
                                                  {"speed", 125 + 40 * row},
                                                  {"easetype", "elastic"},
                                                  {"oncomplete", "Restart"},
                                                  {"oncompletetarget", &pawn}});
                mover.back = TweenArgs::from(d, {{"path", back},
                                                 {"speed", 125 + 40 * row},
                                                 {"easetype", "linear"},
                                                 {"oncomplete", "Restart"},
                                                 {"oncompletetarget", &pawn}});
                ++made;
            }
            // The rest: panels, labels and buttons, a third of them with a script, some hidden.
            while (made < 300) {
                auto& o = s.create("Widget" + std::to_string(made), &board);
                o.setLocalPosition({static_cast<float>(made % 1000), static_cast<float>(made % 1900), 0});
                o.add<Image>();
                if (made % 3 == 0) o.add<BenchCounter>();
                if (made % 5 == 0) o.add<Text>().text = "label";
                if (made % 7 == 0) o.setActive(false);
                ++made;
            }
        });
        sm.loadScene("Busy");
        device.step(1.0f / 30);
        std::vector<BenchMover*> movers;
        sm.findObjectsOfType(movers);
        for (BenchMover* m : movers) device.tweens().moveTo(m->gameObject(), m->there);
    }
};

void BM_EngineFrame(benchmark::State& state) {
    BusyScene scene;
    // Warm up until every reused list has reached its steady size (several full moves of every pawn).
    for (int i = 0; i < 3000; ++i) scene.device.step(1.0f / 30);
    if (scene.device.scenes().objects().size() != 300 || scene.device.tweens().running() != 5)
        state.SkipWithError("the scene is not as described");
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        // Counted around the step alone, so that the harness's own allocations stay out.
        const long long before = bench::allocationCount();
        scene.device.step(1.0f / 30);
        allocations += bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / std::max(1LL, frames));
    state.counters["tweens"] = static_cast<double>(scene.device.tweens().running());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
