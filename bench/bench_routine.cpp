// Routine scheduler against bare C++20 coroutines resumed by a loop, the
// floor for any scheduler. Each benchmark iteration starts its routines (not
// timed) and then runs 600 frames of 1/60 s (timed).
//
// BM_RoutineResume: 10,000 routines on 100 hosts, each waiting for the next
// frame, run through World::Step. In the same iteration it also runs the
// bare coroutines of BM_ReferenceCoroutine and times them apart, so its
// ratio_to_reference compares the two under the same machine load.
//
// Counters: ns_per_item_frame is the time per routine per frame;
// reference_ns_per_item_frame the same for the bare coroutines;
// allocs_per_frame counts heap allocations inside the timed engine frames.

#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/routine/routine_scheduler.h"

namespace {

using namespace engine;

constexpr int kFrames = 600;
constexpr float kDelta = 1.0f / 60.0f;
constexpr int kRoutines = 10000;
constexpr int kHosts = 100;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// --- The engine -----------------------------------------------------------------

class RoutineHost : public Component {};

Routine EveryFrame(long* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame{};
  }
}

struct Engine {
  Engine() {
    Debug::SetConsoleEnabled(false);
    for (int i = 0; i < kHosts; ++i) hosts.push_back(&GameObject::Create("host").AddComponent<RoutineHost>());
  }
  void Setup() {
    for (int i = 0; i < kRoutines; ++i)
      started.push_back(StartRoutine(*hosts[i % hosts.size()], EveryFrame(&counter)));
  }
  void Frame() { world.Step(kDelta); }
  // Ends the routines in the order they started, as the reference does.
  void Teardown() {
    for (const RoutineHandle& h : started) h.Stop();
    started.clear();
  }
  World world;
  std::vector<RoutineHost*> hosts;
  std::vector<RoutineHandle> started;
  long counter = 0;
};

// --- The reference: bare coroutines -----------------------------------------------

struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::abort(); }
  };
  std::coroutine_handle<promise_type> handle;
};

Bare BareEveryFrame(long* counter) {
  for (;;) {
    ++*counter;
    co_await std::suspend_always{};
  }
}

struct Reference {
  Reference() { handles.reserve(kRoutines); }
  void Setup() {
    for (int i = 0; i < kRoutines; ++i) {
      handles.push_back(BareEveryFrame(&counter).handle);
      handles.back().resume();  // the first step, as StartRoutine does
    }
  }
  void Frame() {
    for (std::coroutine_handle<> h : handles) h.resume();
  }
  void Teardown() {
    for (std::coroutine_handle<> h : handles) h.destroy();
    handles.clear();
  }
  std::vector<std::coroutine_handle<>> handles;
  long counter = 0;
};

// kFrames timed frames of `work`, already set up. Returns their seconds and
// adds their allocations to *allocations; false in *ok unless every routine
// ran once a frame.
template <class Work>
double TimedFrames(Work& work, long long* allocations, bool* ok) {
  const long before = work.counter;
  const long long allocated = bench::Allocations();
  const auto start = Clock::now();
  for (int i = 0; i < kFrames; ++i) work.Frame();
  const double seconds = Seconds(start);
  *allocations += bench::Allocations() - allocated;
  if (work.counter - before != static_cast<long>(kFrames) * kRoutines) *ok = false;
  return seconds;
}

// One whole cycle: setup, timed frames, teardown.
template <class Work>
double Cycle(Work& work, long long* allocations, bool* ok) {
  work.Setup();
  const double seconds = TimedFrames(work, allocations, ok);
  work.Teardown();
  return seconds;
}

void BM_RoutineResume(benchmark::State& state) {
  Engine engine;
  Reference reference;
  long long allocations = 0, ignored = 0;
  bool ok = true;
  Cycle(engine, &ignored, &ok);  // warm-up: the frame pool and the wait list grow
  Cycle(reference, &ignored, &ok);
  double engineSeconds = 0, referenceSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.Setup();
    state.ResumeTiming();
    engineSeconds += TimedFrames(engine, &allocations, &ok);
    state.PauseTiming();
    engine.Teardown();
    referenceSeconds += Cycle(reference, &ignored, &ok);
    state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("a routine did not run once a frame");
  const double items = static_cast<double>(state.iterations()) * kFrames * kRoutines;
  state.counters["ns_per_item_frame"] = engineSeconds * 1e9 / items;
  state.counters["reference_ns_per_item_frame"] = referenceSeconds * 1e9 / items;
  state.counters["ratio_to_reference"] = referenceSeconds > 0 ? engineSeconds / referenceSeconds : 0;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kFrames);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMillisecond);

void BM_ReferenceCoroutine(benchmark::State& state) {
  Reference reference;
  long long allocations = 0, ignored = 0;
  bool ok = true;
  Cycle(reference, &ignored, &ok);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reference.Setup();
    state.ResumeTiming();
    seconds += TimedFrames(reference, &allocations, &ok);
    state.PauseTiming();
    reference.Teardown();
    state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("a coroutine did not run once a frame");
  const double items = static_cast<double>(state.iterations()) * kFrames * kRoutines;
  state.counters["ns_per_item_frame"] = seconds * 1e9 / items;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kFrames);
}
BENCHMARK(BM_ReferenceCoroutine)->Unit(benchmark::kMillisecond);

// Prints the usual table, then one line with the engine against its reference.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      for (const auto& [name, counter] : run.counters) _figures[run.run_name.function_name][name] = counter.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto e = _figures.find("BM_RoutineResume");
    if (e == _figures.end()) return;
    std::map<std::string, double>& f = e->second;
    std::printf("\nSummary (per routine and frame of 1/60 s, after warm-up):\n");
    std::printf("  routine resumes %.2f ns each, %.3f allocations per frame; bare coroutines %.2f ns in the same run "
                "(%.2fx)\n",
                f["ns_per_item_frame"], f["allocs_per_frame"], f["reference_ns_per_item_frame"],
                f["ratio_to_reference"]);
  }

 private:
  std::map<std::string, std::map<std::string, double>> _figures;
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
