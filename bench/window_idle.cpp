// What the window's frame loop costs while nothing moves: the frame step, the draw list and the
// SDL software renderer (the renderer of machines without a GPU driver), with every frame drawn
// and presented, with only changed frames drawn and presented, and with only their changed area drawn.
//
// Each iteration is one frame at the table's 30 frames a second, so "core_%" (CPU seconds per frame
// times 30) is the share of one core the loop takes; "drawn_%" is the share of frames drawn; "rss_MB"
// is the process's resident memory after the frames (art is cached for the whole process, so a
// screen's own figure is that of a run filtered to it, e.g. --benchmark_filter=screen:0/).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes/scenes.h"
#include "app/window/present_gate.h"
#include "app/window/window_renderer.h"
#include "offline/game_script.h"
#include "offline/main_menu_script.h"
#include "platform/device.h"
#include "platform/draw_list.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {

constexpr float kFrame = 1.0f / 30;
constexpr int kFps = 30;

// SDL's software renderer drawing a 540x960 window: a real one on the display (presenting copies
// the picture to the screen), or, with `onScreen` false, a surface in memory (drawing only).
struct SoftwareWindow {
    explicit SoftwareWindow(bool onScreen) {
        if (!onScreen) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
            renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        video = true;
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") return;  // no display: nothing to present to
        window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
        // As the window does: the software renderer draws into the window's own surface, not
        // through a GL texture (which would load the GL driver).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    }
    ~SoftwareWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool video = false;
};

enum Screen { kTableWaiting, kMenu, kPawnsMoving, kOnlineMenu };

// Resident memory of this process in megabytes (Linux), 0 where it cannot be read.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void prepare(platform::Device& device, Screen screen) {
    app::registerScenes(device);
    MainMenuScript::howManyPlayers() = 4;
    device.scenes().loadScene(screen == kMenu ? app::firstScene() : screen == kOnlineMenu ? "MenuScene" : "Ludo_local");
    for (int i = 0; i < 30; ++i) device.step(kFrame);
}

// Keeps a pawn of the colour on turn walking: a six brings one out, and the same pawn is touched
// again after each throw; turns pass when nothing can move.
void keepPawnsMoving(platform::Device& device) {
    auto* g = device.scenes().findObjectOfType<GameScript>();
    if (!g) return;
    if (g->DiceRollButton->touchable()) {
        device.random().scriptNext(6);
        g->DiceRollButton->click();
        return;
    }
    for (int p = 0; p < 16; ++p)
        if (g->button(p)->touchable() && g->border(p)->activeSelf()) {
            g->button(p)->click();
            return;
        }
}

void BM_WindowFrame(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    const bool onChangeOnly = state.range(1) != 0;
    const bool damagedAreaOnly = state.range(1) == 2;
    const bool onScreen = state.range(2) != 0;
    platform::Device device(platform::DeviceConfig{"bench", "", "com.ludo.game", 7});
    platform::DeviceScope scope(device);
    prepare(device, screen);
    SoftwareWindow window(onScreen);
    if (!window.renderer) {
        state.SkipWithError(onScreen ? "no display (run under xvfb-run -a)" : "no SDL software renderer");
        return;
    }
    app::WindowRenderer renderer(window.renderer);
    app::PresentGate gate;
    std::vector<platform::DrawItem> items;
    long long frames = 0, drawn = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        if (screen == kPawnsMoving) keepPawnsMoving(device);
        device.step(kFrame);
        platform::collectDrawList(device, items);
        const app::Damage damage = gate.damage(items);
        if (!onChangeOnly || damage.any) {
            renderer.draw(items, damagedAreaOnly && !damage.full ? &damage.rect : nullptr);
            SDL_RenderPresent(window.renderer);
            ++drawn;
        }
        ++frames;
    }
    const double cpuPerFrame = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / std::max(1LL, frames);
    state.counters["core_%"] = cpuPerFrame * kFps * 100;
    state.counters["drawn_%"] = 100.0 * static_cast<double>(drawn) / static_cast<double>(std::max(1LL, frames));
    state.counters["rss_MB"] = residentMegabytes();
}
// Arguments: the screen (0 the four-player table waiting for a throw, 1 the start screen with its
// turning star, 2 pawns moving, 3 the online menu with its title star), what is drawn (0 every frame
// whole, as before; 1 changed frames whole; 2 only the changed area of changed frames, as the window
// does), and whether a real window on the display is drawn and presented (1) or a surface (0).
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"screen", "changed_only", "window"})
    ->ArgsProduct({{kTableWaiting, kMenu, kPawnsMoving, kOnlineMenu}, {0, 1, 2}, {0, 1}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
