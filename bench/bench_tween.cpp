// Tweening engine against plain loops doing the same work (routines: see
// bench_routine.cpp). Each benchmark iteration builds its tweens (not timed)
// and then runs 600 frames of 1/60 s through World::Step (timed).
//
// Counters: ns_per_item_frame is the time per tween per frame;
// allocs_per_frame counts heap allocations inside the timed frames.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

// --- Allocation counting -------------------------------------------------------

namespace {
std::atomic<long> g_allocations{0};
bool g_counting = false;
void* Allocate(std::size_t size) {
  if (g_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (g_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr int kFrames = 600;
constexpr float kDelta = 1.0f / 60.0f;
constexpr float kDuration = kFrames * kDelta;  // every tween plays the whole run
constexpr int kTweens = 10000;
constexpr int kSequences = 1000;

// Runs a benchmark: `setup` builds the work (not timed), `frame` runs one
// frame of it (600 timed per iteration), `teardown` clears it (not timed).
// One whole cycle runs first as warm-up, so pools have grown before timing.
template <class Setup, class Frame, class Teardown>
void RunFrames(benchmark::State& state, int items, Setup setup, Frame frame, Teardown teardown) {
  setup();
  for (int i = 0; i < kFrames; ++i) frame();
  teardown();
  long allocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setup();
    state.ResumeTiming();
    g_allocations = 0;
    g_counting = true;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_counting = false;
    allocations += g_allocations;
    state.PauseTiming();
    teardown();
    state.ResumeTiming();
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["ns_per_item_frame"] = seconds * 1e9 / (frames * items);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

struct QuietWorld {
  QuietWorld() { Debug::SetConsoleEnabled(false); }
  World world;
};

std::vector<Transform*> MakeTransforms(int n) {
  std::vector<Transform*> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back(&GameObject::Create("t").transform());
  return out;
}

// --- Float tweens -----------------------------------------------------------------

void Release(World& world) {
  tween::KillAll();
  world.Step(kDelta);  // the killed tweens go back to the pool
}

void BM_TweenFloat(benchmark::State& state) {
  QuietWorld w;
  std::vector<float> values(kTweens);
  RunFrames(
      state, kTweens,
      [&] {
        for (int i = 0; i < kTweens; ++i) {
          float* out = &values[i];
          tween::FromTo(0.0f, static_cast<float>(i), [out](float v) { *out = v; }, kDuration)
              .SetEase(Ease::InOutCubic);
        }
      },
      [&] { w.world.Step(kDelta); }, [&] { Release(w.world); });
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenFloat)->Unit(benchmark::kMillisecond);

// The same work as a flat array: elapsed time, progress, ease, write.
struct FloatItem {
  double elapsed;
  float from, to, duration;
  float* out;
};

void BM_ReferenceFloat(benchmark::State& state) {
  std::vector<float> values(kTweens);
  std::vector<FloatItem> items(kTweens);
  RunFrames(
      state, kTweens,
      [&] {
        for (int i = 0; i < kTweens; ++i) items[i] = {0, 0.0f, static_cast<float>(i), kDuration, &values[i]};
      },
      [&] {
        for (FloatItem& item : items) {
          item.elapsed += kDelta;
          float p = static_cast<float>(item.elapsed / item.duration);
          float e = Evaluate(Ease::InOutCubic, p > 1 ? 1 : p);
          *item.out = item.from + (item.to - item.from) * e;
        }
        benchmark::ClobberMemory();
      },
      [] {});
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_ReferenceFloat)->Unit(benchmark::kMillisecond);

// --- Position tweens ----------------------------------------------------------------

void BM_TweenVector(benchmark::State& state) {
  QuietWorld w;
  std::vector<Transform*> targets = MakeTransforms(kTweens);
  RunFrames(
      state, kTweens,
      [&] {
        for (int i = 0; i < kTweens; ++i) {
          targets[i]->SetPosition(Vector3(0));
          tween::Move(*targets[i], Vector3(static_cast<float>(i), 1, 2), kDuration);
        }
      },
      [&] { w.world.Step(kDelta); }, [&] { Release(w.world); });
}
BENCHMARK(BM_TweenVector)->Unit(benchmark::kMillisecond);

struct VectorItem {
  double elapsed;
  Vector3 from, to;
  float duration;
  Transform* target;
};

void BM_ReferenceVector(benchmark::State& state) {
  QuietWorld w;
  std::vector<Transform*> targets = MakeTransforms(kTweens);
  std::vector<VectorItem> items(kTweens);
  RunFrames(
      state, kTweens,
      [&] {
        for (int i = 0; i < kTweens; ++i) {
          targets[i]->SetPosition(Vector3(0));
          items[i] = {0, targets[i]->position(), Vector3(static_cast<float>(i), 1, 2), kDuration, targets[i]};
        }
      },
      [&] {
        for (VectorItem& item : items) {
          item.elapsed += kDelta;
          float p = static_cast<float>(item.elapsed / item.duration);
          float e = Evaluate(kDefaultEase, p > 1 ? 1 : p);
          item.target->SetPosition(item.from + (item.to - item.from) * e);
        }
      },
      [] {});
}
BENCHMARK(BM_ReferenceVector)->Unit(benchmark::kMillisecond);

// --- Sequences: the success panel's five-step emoji loop -------------------------------

void BM_TweenSequence(benchmark::State& state) {
  QuietWorld w;
  std::vector<Transform*> targets = MakeTransforms(kSequences);
  RunFrames(
      state, kSequences,
      [&] {
        for (int i = 0; i < kSequences; ++i) {
          Transform& t = *targets[i];
          tween::NewSequence()
              .Append(tween::MoveLocalY(t, 100, 0.5f).SetEase(Ease::InOutQuad))
              .Append(tween::PunchRotation(t, {0, 0, 30}, 1.0f, 7, 1.0f))
              .Insert(0.5f, tween::Scale(t, 1.3f, 0.5f))
              .Insert(1.0f, tween::Scale(t, 1.0f, 0.5f))
              .Append(tween::MoveLocalY(t, 0, 0.5f).SetEase(Ease::InOutQuad))
              .SetLoops(-1);
        }
      },
      [&] { w.world.Step(kDelta); }, [&] { Release(w.world); });
}
BENCHMARK(BM_TweenSequence)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each engine figure next to its reference.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      auto ns = run.counters.find("ns_per_item_frame");
      auto allocs = run.counters.find("allocs_per_frame");
      if (ns == run.counters.end() || allocs == run.counters.end()) continue;
      _figures[run.run_name.function_name] = {ns->second.value, allocs->second.value};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nSummary (per frame of 1/60 s, after warm-up):\n");
    Line("float tweens    ", "BM_TweenFloat", "BM_ReferenceFloat", "plain loop");
    Line("position tweens ", "BM_TweenVector", "BM_ReferenceVector", "plain loop");
    Line("sequences       ", "BM_TweenSequence", nullptr, nullptr);
  }

 private:
  struct Figure {
    double ns, allocs;
  };
  void Line(const char* label, const char* engine, const char* reference, const char* what) {
    auto e = _figures.find(engine);
    if (e == _figures.end()) return;
    std::printf("  %s %8.2f ns each, %.3f allocations per frame", label, e->second.ns, e->second.allocs);
    auto r = reference ? _figures.find(reference) : _figures.end();
    if (r != _figures.end() && r->second.ns > 0)
      std::printf("; %s %.2f ns (%.2fx)", what, r->second.ns, e->second.ns / r->second.ns);
    std::printf("\n");
  }
  std::map<std::string, Figure> _figures;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
