// Cost of the software renderer (screenshots in scenario runs) and of the shared art per device.
#include "app/headless/software_renderer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/art/art.h"
#include "app/art/art_names.h"
#include "app/headless/text_raster.h"
#include "app/scenes/scenes.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/picture.h"
#include "platform/scene.h"

namespace {

// One frame of the art gallery (about 35 pictures, 36 labels, a full-screen background) at the
// given size: what a scenario "screenshot" costs.
void BM_RenderGallery(benchmark::State& state) {
    platform::Device device(platform::DeviceConfig{});
    platform::DeviceScope scope(device);
    app::registerArt(device);
    app::registerArtGalleryScene(device);
    device.scenes().loadScene("ArtGallery");
    device.step(1.0f / 30);
    const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
    std::vector<platform::DrawItem> items;
    platform::collectDrawList(device, items);
    app::SoftwareRenderer renderer;
    std::vector<unsigned char> px;
    for (auto _ : state) {
        renderer.render(items, w, h, px);
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}
BENCHMARK(BM_RenderGallery)->Arg(270)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// A paragraph laid out and rasterised (glyphs cached after the first run).
void BM_TextBlock(benchmark::State& state) {
    const std::string text = "Roll a six to bring a pawn out of the yard, then race it home before the others do.";
    for (auto _ : state) {
        auto bm = app::TextRaster::shared().render(text, 40, false, 800, 300, app::TextAlignH::Center, state.range(0));
        benchmark::DoNotOptimize(bm.fill.data());
    }
}
BENCHMARK(BM_TextBlock)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// Every shared picture (and, with 1, every clip) for one more device: after the first device of the
// process this is copying from the process-wide memo, which is what tests with many devices pay.
void BM_CommonArtPerDevice(benchmark::State& state) {
    for (auto _ : state) {
        platform::Device device(platform::DeviceConfig{});
        platform::DeviceScope scope(device);
        app::registerCommonArt(device);
        for (const char* c : app::art::kPlayerColours)
            benchmark::DoNotOptimize(device.pictures().get(app::art::pawn(c)));
        for (const char* c : app::art::kButtonColours)
            benchmark::DoNotOptimize(device.pictures().get(app::art::button(c)));
        for (int v = 1; v <= 6; ++v) benchmark::DoNotOptimize(device.pictures().get(app::art::diceFace(v)));
        for (int f = 0; f < app::art::kDiceRollFrames; ++f)
            benchmark::DoNotOptimize(device.pictures().get(app::art::diceRoll(f)));
        for (const char* i : app::art::kIconNames) benchmark::DoNotOptimize(device.pictures().get(i));
        for (int i = 0; i < app::art::kAvatarCount; ++i)
            benchmark::DoNotOptimize(device.pictures().get(app::art::avatar(i)));
        if (state.range(0)) {
            for (const char* s : app::art::kSoundNames) benchmark::DoNotOptimize(device.audio().clip(s));
        }
    }
}
BENCHMARK(BM_CommonArtPerDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
