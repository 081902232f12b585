// The whole game, headless at 1/60 s a frame: the autoplay bot plays 12
// levels with seed 1 (every mini-game comes up more than once) on a store in
// memory. The first round of levels (the first 4) warms up; from then on
// every frame that loads nothing (see app/load_watch.h) is a steady frame.
// Reports heap allocations per steady frame for each mini-game and the menus
// around them, the most in one steady frame, and frame time p50 / p99 / max.
// Aim: 0 allocations per steady frame.
//
// BENCH_GAME_ALLOCATION_STACKS=N prints to stderr the call stacks of the
// allocations of the first N steady frames that allocate (the program's
// addresses: `addr2line -f -C -e bench_game ADDRESS` names them).

#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/autoplay_bot.h"
#include "app/frame_stats.h"
#include "app/game_setup.h"
#include "app/load_watch.h"
#include "bench/alloc_counter.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/window/display.h"
#include "platform/services/player_prefs.h"

namespace {

constexpr int kLevels = 12;
constexpr int kWarmupLevels = 4;
constexpr float kDelta = 1.0f / 60.0f;

// Which part of the game a frame belongs to: a mini-game while one is
// played, else the menus and finish screens.
int Part() {
  GameManager* manager = GameManager::Instance();
  if (!manager || manager->CurrentGameState() != GameState::Gameplay) return 0;
  GameplayController* controller = GameManager::Gameplay();
  Level* level = controller ? controller->currentLevel.Get() : nullptr;
  return level ? 1 + static_cast<int>(level->levelType) : 0;
}

// Prints the stacks recorded in one steady frame.
void PrintStacks(int frame, int part, long long made) {
  std::fprintf(stderr, "steady frame %d (part %d): %lld allocations\n", frame, part, made);
  for (int i = 0; i < bench::StackCount(); ++i) {
    std::fprintf(stderr, "  allocation %d:\n", i + 1);
    std::fflush(stderr);
    const bench::AllocationStack& s = bench::Stack(i);
    backtrace_symbols_fd(s.frames, s.depth, STDERR_FILENO);
  }
}

void BM_GameSteadyFrames(benchmark::State& state) {
  const char* stacksVar = std::getenv("BENCH_GAME_ALLOCATION_STACKS");
  int stackFrames = stacksVar ? std::atoi(stacksVar) : 0;
  engine::Debug::SetConsoleEnabled(false);
  engine::Application::SetHeadless(true);
  // Silent, as the game's headless runs are: sounds play into SDL's dummy driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  constexpr int kParts = 4;
  const char* names[kParts] = {"menus", "", "", ""};
  for (int t = 0; t < 3; ++t) names[1 + t] = LevelTypeName(static_cast<Level::LevelType>(t));
  app::FrameStats all;
  app::FrameStats parts[kParts];
  for (auto _ : state) {
    engine::Random::InitState(1);
    engine::PlayerPrefs::OpenInMemory();
    engine::Display display;
    engine::DisplayOptions options;
    options.headless = true;
    options.graphics = false;
    if (!display.Open(options)) {
      state.SkipWithError("no headless display");
      return;
    }
    engine::World world;
    display.Attach(world);
    if (!app::LoadGame(world)) {
      state.SkipWithError("the game did not load");
      return;
    }
    std::FILE* quiet = std::fopen("/dev/null", "w");
    app::AutoplayBot bot(world, kLevels, quiet);
    app::LoadWatch loads;
    for (int frame = 0; !bot.Finished() && frame < 600000; ++frame) {
      const bool warm = bot.played() >= kWarmupLevels;
      const auto start = std::chrono::steady_clock::now();
      const long long allocations = bench::Allocations();
      const bool recording = warm && stackFrames > 0;
      if (recording) {
        bench::ClearStacks();
        bench::RecordStacks(true);
      }
      display.PollEvents();
      world.Step(kDelta);
      if (!bot.Finished()) display.Present();
      if (recording) bench::RecordStacks(false);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const long long made = bench::Allocations() - allocations;
      // A warm-up frame counts as loading: only its time is kept.
      const bool loading = loads.TakeLoading() || !warm;
      if (recording && !loading && made > 0) {
        PrintStacks(frame, Part(), made);
        --stackFrames;
      }
      all.Add(seconds, made, loading);
      parts[Part()].Add(seconds, made, loading);
    }
    std::fclose(quiet);
    engine::PlayerPrefs::Close();
  }
  state.counters["frames"] = all.frames();
  state.counters["steady_frames"] = all.steadyFrames();
  state.counters["allocs_per_steady_frame"] = all.AllocationsPerSteadyFrame();
  state.counters["allocs_per_frame"] = all.AllocationsPerFrame();
  state.counters["max_allocs_steady_frame"] = static_cast<double>(all.maxSteadyAllocations());
  state.counters["p50_us"] = all.Percentile(0.50) * 1e6;
  state.counters["p99_us"] = all.Percentile(0.99) * 1e6;
  state.counters["max_us"] = all.maxSeconds() * 1e6;
  for (int p = 0; p < kParts; ++p)
    state.counters[std::string("allocs_per_steady_frame_") + names[p]] = parts[p].AllocationsPerSteadyFrame();
}
BENCHMARK(BM_GameSteadyFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
