// The persisted store: 3,000 single-key sets (each its own transaction) and
// 100,000 gets. Reports p50, p99 and the maximum time of one set over all
// runs, the sets above 1 ms, and gets per second. Budget: p99 at most 50 us,
// no set above 1 ms, at least 250,000 gets per second. A set's time is wall
// time; set_max_cpu_us is the most CPU time one set took, and
// sets_over_1ms_waiting counts the slow sets in which the thread waited in
// the kernel (a sync, a lock, a disk read) rather than being paused by a
// loaded machine, which stops any thread for milliseconds.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/key_value_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSets = 3000;
constexpr int kGets = 100000;
constexpr int kKeys = 16;

// A store in a fresh folder under the temp dir (or $QUORVEL_BENCH_DIR, to
// measure another disk), removed afterwards.
struct BenchStore {
  BenchStore() {
    const char* base = std::getenv("QUORVEL_BENCH_DIR");
    std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "quorvel-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    store.Open(dir / engine::KeyValueStore::kFileName);
    for (int k = 0; k < kKeys; ++k) keys.push_back("Key" + std::to_string(k));
  }
  ~BenchStore() {
    store.Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  engine::KeyValueStore store;
  std::vector<std::string> keys;
};

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Times this thread gave up the CPU to wait in the kernel.
long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

void BM_StoreSet(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(kSets) * 4);
  std::vector<std::string> texts;
  for (int i = 0; i < kSets; ++i) texts.push_back("value " + std::to_string(i));
  double checkpointMicros = 0;
  double maxCpuMicros = 0;
  int slowWaiting = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchStore bench;
    state.ResumeTiming();
    for (int i = 0; i < kSets; ++i) {
      const std::string& key = bench.keys[static_cast<std::size_t>(i % kKeys)];
      const long switches = VoluntarySwitches();
      const double cpuStart = ThreadCpuMicros();
      auto start = std::chrono::steady_clock::now();
      // Every set changes the value, so every set is a real write.
      if (i % 3 == 0)
        bench.store.SetInt(key, i);
      else if (i % 3 == 1)
        bench.store.SetFloat(key, static_cast<float>(i) * 0.5f);
      else
        bench.store.SetString(key, texts[static_cast<std::size_t>(i)]);
      auto end = std::chrono::steady_clock::now();
      maxCpuMicros = std::max(maxCpuMicros, ThreadCpuMicros() - cpuStart);
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      if (micros.back() > 1000.0 && VoluntarySwitches() != switches) ++slowWaiting;
    }
    state.PauseTiming();
    // The idle moment after a burst of writes: not part of any set.
    auto start = std::chrono::steady_clock::now();
    bench.store.Checkpoint();
    checkpointMicros = std::max(
        checkpointMicros,
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["set_p50_us"] = at(0.50);
  state.counters["set_p99_us"] = at(0.99);
  state.counters["set_max_us"] = micros.back();
  state.counters["set_max_cpu_us"] = maxCpuMicros;
  state.counters["sets_over_1ms"] =
      static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
  state.counters["sets_over_1ms_waiting"] = slowWaiting;
  state.counters["sets"] = static_cast<double>(micros.size());
  state.counters["idle_checkpoint_us"] = checkpointMicros;
  state.SetItemsProcessed(static_cast<std::int64_t>(micros.size()));
}
BENCHMARK(BM_StoreSet)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StoreGet(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  BenchStore bench;
  for (int k = 0; k < kKeys; ++k) {
    bench.store.SetInt(bench.keys[static_cast<std::size_t>(k)], k);
    bench.store.SetFloat("Float" + std::to_string(k), static_cast<float>(k));
  }
  std::int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kGets; ++i) {
      const std::string& key = bench.keys[static_cast<std::size_t>(i % kKeys)];
      sum += bench.store.GetInt(key, -1);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kGets);
  state.counters["gets_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kGets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreGet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
