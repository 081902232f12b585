// Debug lines: 2,000 lines queued and drawn every frame at 540x960 offscreen
// (SDL's offscreen driver on Mesa), against the same frame without them.
// Reports allocations per frame, which should be 0 after warm-up.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_counter.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/debug_lines.h"
#include "platform/window/display.h"
#include "platform/render/graphics_device.h"

namespace {

using namespace engine;

constexpr int kLines = 2000;

// Adding `frame` to the index turns the pattern by 0.0031 radians a frame, so the end points
// change every time. Over 2,000 lines the angle covers about 6.2 radians, nearly a full circle,
// while the start height climbs from -2 to just under 2.
void QueueLines(int frame) {
  DebugLines& lines = DebugLines::Current();
  for (int i = 0; i < kLines; ++i) {
    const float a = 0.0031f * static_cast<float>(i + frame);
    lines.DrawLine({std::cos(a) * 3, -2 + 0.002f * static_cast<float>(i), 8}, {std::sin(a) * 3, 2, 10},
                   Color{1, 0.5f, 0.1f, 1});
  }
}

// Shared body of both benchmarks. `withLines` is the only difference, so subtracting the empty
// frame's time leaves the cost of queueing and drawing the lines.
void RunFrames(benchmark::State& state, bool withLines) {
  Debug::SetConsoleEnabled(false);
  Display display;
  DisplayOptions options;
  options.headless = true;
  options.graphics = true;
  if (!display.Open(options)) {
    state.SkipWithError("no GL context on SDL's offscreen driver");
    return;
  }
  {
    // The inner block destroys the world before the display it is attached to is closed.
    World world;
    display.Attach(world);
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    DebugLines::Current().alwaysShown = true;
    // Declared outside the warm-up loop so that the timed loop carries on from frame 5 and the
    // lines keep moving.
    int frame = 0;
    for (; frame < 5; ++frame) {
      if (withLines) QueueLines(frame);
      world.Step(1.0f / 60);
    }
    // Finishes the warm-up drawing first, so that it is not charged to the first timed frame.
    GraphicsDevice::Finish();
    long long frames = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
      // Lines are queued before the step that draws them, and again for every frame.
      if (withLines) QueueLines(frame);
      world.Step(1.0f / 60);
      // Inside the timed part, so the figure includes the drawing itself and not just the issuing
      // of commands.
      GraphicsDevice::Finish();
      ++frame;
      ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    // Taken from the last frame drawn, this shows whether the queued lines were really drawn.
    state.counters["lines"] = DebugLines::Current().lastDrawnCount();
    state.SetLabel(GraphicsDevice::rendererName());
  }
  display.Close();
  Debug::SetConsoleEnabled(true);
}

void BM_DebugLines2000(benchmark::State& state) { RunFrames(state, true); }
void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, false); }

// Both benchmarks run for at least half a second, which gives the two averages a similar footing.
BENCHMARK(BM_DebugLines2000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
