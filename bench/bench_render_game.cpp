// The game's own scene (assets/scenes/game.json, loaded as the game starts)
// drawn by the engine at 540x960 offscreen, its start menu on screen: the
// world's whole frame plus waiting for the GPU, per frame main-thread CPU
// time (CLOCK_THREAD_CPUTIME_ID) and wall time in ms. With
// BENCH_RENDER_IMAGES=<dir> the frame measured is written there as game.png.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/game_setup.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_system.h"
#include "platform/services/player_prefs.h"
#include "platform/window/display.h"

namespace {

using namespace engine;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_GameScene_Menu(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Application::SetHeadless(true);
  Random::InitState(1);
  PlayerPrefs::OpenInMemory();
  {
    Display display;
    DisplayOptions options;
    options.headless = true;
    options.graphics = true;
    if (!display.Open(options)) {
      state.SkipWithError("no GL context on SDL's offscreen driver");
    } else {
      World world;
      display.Attach(world);
      const bool loaded = app::LoadGame(world);
      if (!loaded) state.SkipWithError("the game did not load");
      // Past the loading screen (3 s, 3 more when extended) and the menu's
      // entrance, drawing only the last frames of it.
      RenderSystem& render = world.GetService<RenderSystem>();
      for (int frame = 0; frame < 600 && loaded; ++frame) {
        render.renderingEnabled = frame >= 590;
        world.Step(1.0f / 60);
      }
      render.renderingEnabled = true;
      GraphicsDevice::Finish();
      if (const char* dir = std::getenv("BENCH_RENDER_IMAGES"))
        world.GetService<RenderSystem>().ReadFrame().WritePng(std::string(dir) + "/game.png");
      double cpu = 0, wall = 0;
      for (auto _ : state) {
        const double c0 = ThreadSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        world.Step(1.0f / 60);
        GraphicsDevice::Finish();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        cpu += ThreadSeconds() - c0;
      }
      const double n = static_cast<double>(state.iterations());
      if (n > 0) {
        state.counters["cpu_ms"] = cpu / n * 1e3;
        state.counters["wall_ms"] = wall / n * 1e3;
        const RenderSystem::Stats& stats = world.GetService<RenderSystem>().lastFrameStats();
        state.counters["draws"] = stats.drawCalls;
        state.counters["casters"] = stats.shadowCasters;
      }
      state.SetLabel(GraphicsDevice::rendererName());
    }
  }
  PlayerPrefs::Close();
  Application::SetHeadless(false);
  Debug::SetConsoleEnabled(true);
}

BENCHMARK(BM_GameScene_Menu)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
