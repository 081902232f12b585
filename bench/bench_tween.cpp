// Tweening engine against plain loops doing the same work (routines: see
// bench_routine.cpp). Each benchmark iteration builds its tweens (not timed)
// and then runs 600 frames of 1/60 s through World::Step (timed).
//
// Counters: ns_per_item_frame is the time per tween per frame;
// allocs_per_frame counts heap allocations inside the timed frames.
// BM_TweenFloat and BM_TweenVector also run their plain loop (the work of
// BM_ReferenceFloat / BM_ReferenceVector) in every iteration, right after
// the tweens, and report reference_ns_per_item_frame and ratio (tweens over
// plain loop), so the ratio is taken under the same machine load.
// BM_TweenCreate counts the allocations of creating tweens with callbacks.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

#include "bench/alloc_counter.h"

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
// One measured piece of work: `setup` builds it (not timed), `frame` runs
// one frame of it, `teardown` clears it (not timed).
struct Work {
  std::function<void()> setup, frame, teardown;
};

struct Measure {
  double seconds = 0;
  long long allocations = 0;
};

// Times the 600 frames of one cycle of `work`.
Measure RunCycle(benchmark::State& state, const Work& work) {
  state.PauseTiming();
  work.setup();
  state.ResumeTiming();
  const long long allocations = bench::Allocations();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) work.frame();
  Measure m{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            bench::Allocations() - allocations};
  state.PauseTiming();
  work.teardown();
  state.ResumeTiming();
  return m;
}

void WarmUp(const Work& work) {
  work.setup();
  for (int i = 0; i < kFrames; ++i) work.frame();
  work.teardown();
}

// Runs a benchmark of `work`. One whole cycle runs first as warm-up, so
// pools have grown before timing. With a `reference`, each iteration also
// runs one cycle of it right after `work`, and the counters compare the two.
void RunFrames(benchmark::State& state, int items, const Work& work, const Work* reference = nullptr) {
  WarmUp(work);
  if (reference) WarmUp(*reference);
  Measure total, referenceTotal;
  for (auto _ : state) {
    Measure m = RunCycle(state, work);
    total.seconds += m.seconds;
    total.allocations += m.allocations;
    if (reference) referenceTotal.seconds += RunCycle(state, *reference).seconds;
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["ns_per_item_frame"] = total.seconds * 1e9 / (frames * items);
  state.counters["allocs_per_frame"] = static_cast<double>(total.allocations) / frames;
  if (reference && referenceTotal.seconds > 0) {
    state.counters["reference_ns_per_item_frame"] = referenceTotal.seconds * 1e9 / (frames * items);
    state.counters["ratio"] = total.seconds / referenceTotal.seconds;
  }
}

template <class Setup, class Frame, class Teardown>
void RunFrames(benchmark::State& state, int items, Setup setup, Frame frame, Teardown teardown) {
  RunFrames(state, items, Work{setup, frame, teardown});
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

// The same work as a flat array: elapsed time, progress, the tweens' ease
// (InOutCubic), the write through a pointer.
struct FloatItem {
  double elapsed;
  float from, to, duration;
  float* out;
};

Work ReferenceFloat(std::vector<FloatItem>& items, std::vector<float>& values) {
  return {[&] {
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
          [] {}};
}

void BM_TweenFloat(benchmark::State& state) {
  QuietWorld w;
  std::vector<float> values(kTweens);
  std::vector<float> referenceValues(kTweens);
  std::vector<FloatItem> items(kTweens);
  const Work tweens{[&] {
                      for (int i = 0; i < kTweens; ++i) {
                        float* out = &values[i];
                        tween::FromTo(0.0f, static_cast<float>(i), [out](float v) { *out = v; }, kDuration)
                            .SetEase(Ease::InOutCubic);
                      }
                    },
                    [&] { w.world.Step(kDelta); }, [&] { Release(w.world); }};
  const Work reference = ReferenceFloat(items, referenceValues);
  RunFrames(state, kTweens, tweens, &reference);
  benchmark::DoNotOptimize(values.data());
  benchmark::DoNotOptimize(referenceValues.data());
}
BENCHMARK(BM_TweenFloat)->Unit(benchmark::kMillisecond);

void BM_ReferenceFloat(benchmark::State& state) {
  std::vector<float> values(kTweens);
  std::vector<FloatItem> items(kTweens);
  RunFrames(state, kTweens, ReferenceFloat(items, values));
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_ReferenceFloat)->Unit(benchmark::kMillisecond);

// --- Position tweens ----------------------------------------------------------------

// The same work as a flat array, the tweens' ease (the default, OutQuad)
// and the same transforms written through SetPosition.
struct VectorItem {
  double elapsed;
  Vector3 from, to;
  float duration;
  Transform* target;
};

Work ReferenceVector(std::vector<VectorItem>& items, const std::vector<Transform*>& targets) {
  return {[&] {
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
          [] {}};
}

void BM_TweenVector(benchmark::State& state) {
  QuietWorld w;
  std::vector<Transform*> targets = MakeTransforms(kTweens);
  std::vector<Transform*> referenceTargets = MakeTransforms(kTweens);
  std::vector<VectorItem> items(kTweens);
  const Work tweens{[&] {
                      for (int i = 0; i < kTweens; ++i) {
                        targets[i]->SetPosition(Vector3(0));
                        tween::Move(*targets[i], Vector3(static_cast<float>(i), 1, 2), kDuration);
                      }
                    },
                    [&] { w.world.Step(kDelta); }, [&] { Release(w.world); }};
  const Work reference = ReferenceVector(items, referenceTargets);
  RunFrames(state, kTweens, tweens, &reference);
}
BENCHMARK(BM_TweenVector)->Unit(benchmark::kMillisecond);

void BM_ReferenceVector(benchmark::State& state) {
  QuietWorld w;
  std::vector<Transform*> targets = MakeTransforms(kTweens);
  std::vector<VectorItem> items(kTweens);
  RunFrames(state, kTweens, ReferenceVector(items, targets));
}
BENCHMARK(BM_ReferenceVector)->Unit(benchmark::kMillisecond);

// --- Creating tweens with callbacks ---------------------------------------------------

// Each item: a move with an OnComplete capturing four pointers and a delayed
// call capturing three, the size of typical game callbacks. Timed: creating
// them in a warmed-up pool; the counter is allocations per item.
void BM_TweenCreate(benchmark::State& state) {
  QuietWorld w;
  constexpr int kItems = 1000;
  std::vector<Transform*> targets = MakeTransforms(kItems);
  long counter = 0;
  long* a = &counter;
  long* b = &counter;
  long* c = &counter;
  long* d = &counter;
  auto create = [&] {
    for (int i = 0; i < kItems; ++i) {
      tween::MoveX(*targets[i], 1.0f, 1.0f).OnComplete([a, b, c, d] { *a += *b + *c + *d; });
      tween::DelayedCall(1.0f, [a, b, c] { *a += *b + *c; });
    }
  };
  create();
  Release(w.world);
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    create();
    allocations += bench::Allocations() - before;
    state.PauseTiming();
    Release(w.world);
    state.ResumeTiming();
  }
  state.counters["allocs_per_item"] =
      static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kItems);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_TweenCreate)->Unit(benchmark::kMicrosecond);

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
      auto ratio = run.counters.find("ratio");
      if (ns == run.counters.end() || allocs == run.counters.end()) continue;
      _figures[run.run_name.function_name] = {ns->second.value, allocs->second.value,
                                              ratio == run.counters.end() ? 0.0 : ratio->second.value};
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
    double ns, allocs, ratio;  // ratio: to the plain loop run in the same iterations, 0 when none
  };
  void Line(const char* label, const char* engine, const char* reference, const char* what) {
    auto e = _figures.find(engine);
    if (e == _figures.end()) return;
    std::printf("  %s %8.2f ns each, %.3f allocations per frame", label, e->second.ns, e->second.allocs);
    auto r = reference ? _figures.find(reference) : _figures.end();
    if (r != _figures.end() && r->second.ns > 0)
      std::printf("; %s %.2f ns (%.2fx)", what, r->second.ns, e->second.ns / r->second.ns);
    if (e->second.ratio > 0) std::printf("; %.2fx the plain loop run alongside", e->second.ratio);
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
