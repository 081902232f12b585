// Engine core: update dispatch, world-matrix refresh, instantiate.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace engine;

namespace {

// Update does a single addition, so the time measured is mostly the cost of reaching it.
// BM_Instantiate200 also uses it as the component to copy.
class Spinner : public Component {
 public:
  void Update() override { angle += speed; }
  float angle = 0, speed = 0.5f;
};

class Idle : public Component {};

// 10,000 components updated per frame, measured as the whole frame.
void BM_UpdateDispatch(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject& o = GameObject::Create("o");
    o.AddComponent<Spinner>();
    o.AddComponent<Idle>();  // not dispatched: does not override Update
  }
  // Two untimed steps keep first-frame work out of both the time and the allocation count.
  world.Step(1.0f / 60.0f);
  world.Step(1.0f / 60.0f);
  long long before = bench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    world.Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
  // The rate is updates per second of measured time, and the inversion turns it into seconds per
  // update. A 100 microsecond frame with 10,000 updates gives 1e-8, which the console prints as
  // 10n.
  state.counters["ns_per_update"] =
      benchmark::Counter(double(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 10,000-node hierarchy (100 chains of 100): move every root, then read
// every world position.
void BM_WorldMatrixRefresh(benchmark::State& state) {
  World world;
  std::vector<Transform*> all;
  std::vector<Transform*> roots;
  for (int r = 0; r < 100; ++r) {
    Transform* parent = &GameObject::Create("root").transform();
    roots.push_back(parent);
    // Parents go into `all` before their children, so the read loop below reaches every node after
    // its parent.
    all.push_back(parent);
    for (int d = 1; d < 100; ++d) {
      Transform* t = &GameObject::Create("n", parent).transform();
      t->SetLocalPosition({0.1f, 0.2f, 0});
      t->SetLocalEulerAngles({0, 3, 0});
      all.push_back(t);
      // Each tenth node stays a leaf: nodes 10 and 11 both hang under node 9. Nine of the 99 steps
      // add no depth, so the deepest node is 90 levels below its root.
      parent = (d % 10 == 0) ? parent : t;
    }
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    // `x` changes in each iteration, so the roots really move and the positions below them cannot
    // be reused from the last pass.
    for (Transform* r : roots) r->SetLocalPosition({x, 0, 0});
    float sum = 0;
    for (Transform* t : all) sum += t->position().x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * all.size());
}
BENCHMARK(BM_WorldMatrixRefresh)->Unit(benchmark::kMicrosecond);

// Instantiate and destroy a 200-object template.
void BM_Instantiate200(benchmark::State& state) {
  World world;
  auto tpl = GameObject::CreateDetached("tpl");
  std::vector<GameObject*> nodes{tpl.get()};
  for (int i = 1; i < 200; ++i) {
    auto child = GameObject::CreateDetached("c");
    GameObject* raw = child.get();
    // Node i goes under node (i - 1) / 4, four children to a parent: 1 to 4 under the root, 5 to 8
    // under node 1, and 199 under node 49. `raw` is taken beforehand because the move empties
    // `child`; `nodes` only points at objects and owns none.
    nodes[(i - 1) / 4]->AdoptChild(std::move(child));
    raw->AddComponent<Spinner>();
    nodes.push_back(raw);
  }
  for (auto _ : state) {
    GameObject* copy = Instantiate(*tpl);
    benchmark::DoNotOptimize(copy);
    // Destroying the copy inside the loop keeps the world the same size for each iteration, and
    // makes the time cover both copy and removal.
    DestroyImmediate(*copy);
  }
}
BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
