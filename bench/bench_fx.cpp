// Particle simulation and UI quad building: time per frame and heap
// allocations per frame after warm-up (expected 0).

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/fx/confetti.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `systems` systems of about 300 particles each, under gravity and drag,
// with colour and size curves.
void BM_ParticleSimulation(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  engine::World world;
  for (int i = 0; i < state.range(0); ++i) {
    auto& ps = engine::GameObject::Create("Fx").AddComponent<engine::ParticleSystem>();
    ps.rateOverTime = 200;
    ps.startLifetime = {1, 2};
    ps.gravityModifier = 1;
    ps.drag = 0.5f;
    ps.shape.type = engine::ParticleShapeType::Sphere;
    ps.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    ps.sizeOverLifetime = {{0, 1}, {1, 0}};
    ps.Play();
  }
  for (int i = 0; i < 180; ++i) world.Step(kFrame);  // warm-up: lists reach their size
  long long frames = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(BM_ParticleSimulation)->Arg(1)->Arg(20);

// Screen-wide confetti on a canvas: simulation plus the UI quads.
void BM_UIConfetti(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  engine::Application::SetHeadless(true);
  engine::Screen::SetSize(1080, 1920);
  engine::World world;
  auto& canvas = engine::GameObject::Create("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& go = engine::GameObject::Create("Confetti", &canvas.transform());
  auto& rect = go.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  auto& ps = go.AddComponent<engine::ParticleSystem>();
  go.AddComponent<engine::UIParticleRenderer>();
  world.Step(kFrame);
  engine::ConfigureConfetti(ps);
  ps.Play();
  for (int i = 0; i < 400; ++i) world.Step(kFrame);
  long long frames = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
  state.counters["particles"] = ps.particleCount();
}
BENCHMARK(BM_UIConfetti);

}  // namespace

BENCHMARK_MAIN();
