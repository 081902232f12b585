// Physics costs: a settling pile of bodies stepped for 600 steps, and
// raycasts into a scene of static colliders.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

void AddRandomShape(GameObject& o, std::mt19937& rng) {
  std::uniform_real_distribution<float> size(0.2f, 0.8f);
  switch (rng() % 4) {
    case 0: o.AddComponent<BoxCollider>().size = {size(rng), size(rng), size(rng)}; break;
    case 1: o.AddComponent<SphereCollider>().radius = size(rng) * 0.5f; break;
    case 2: {
      auto& c = o.AddComponent<CapsuleCollider>();
      c.radius = size(rng) * 0.4f;
      c.height = size(rng) * 2;
      c.direction = static_cast<int>(rng() % 3);
      break;
    }
    default: {
      auto& c = o.AddComponent<CylinderCollider>();
      c.radius = size(rng) * 0.5f;
      c.height = size(rng);
      c.direction = static_cast<int>(rng() % 3);
      break;
    }
  }
}

// 100 dynamic bodies dropped in a 10 x 10 grid onto a floor; 600 steps (12 s
// of game time: they fall, land, settle and mostly fall asleep).
void BM_Step100BodiesOnFloor(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  std::int64_t steps = 0;
  int asleep = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    std::mt19937 rng(7);
    GameObject& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {40, 1, 40};
    std::uniform_real_distribution<float> jitter(-0.1f, 0.1f), height(0.6f, 3.0f);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 100; ++i) {
      GameObject& o = GameObject::Create("Body");
      o.transform().SetPosition({(i % 10) * 1.2f - 6 + jitter(rng), height(rng), (i / 10) * 1.2f - 6 + jitter(rng)});
      o.transform().SetRotation(math::FromEuler({jitter(rng) * 300, jitter(rng) * 300, 0}));
      AddRandomShape(o, rng);
      bodies.push_back(&o.AddComponent<Rigidbody>());
      bodies.back()->drag = 0.1f;
    }
    PhysicsWorld& physics = PhysicsWorld::Current();
    state.ResumeTiming();
    for (int s = 0; s < 600; ++s) {
      physics.Step(kStep);
      physics.DeliverContacts();
    }
    steps += 600;
    state.PauseTiming();
    benchmark::DoNotOptimize(physics.touchingPairCount());
    asleep = 0;
    for (Rigidbody* rb : bodies) asleep += rb->IsSleeping();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["per_step"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
  state.counters["asleep_at_end"] = asleep;
}
BENCHMARK(BM_Step100BodiesOnFloor)->Unit(benchmark::kMillisecond);

// 10,000 rays of up to 60 m (one in ten unlimited) through 200 static
// colliders of all four shapes scattered in a 40 x 10 x 40 m volume.
void BM_Raycast10kAgainst200Colliders(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  auto world = std::make_unique<World>();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-20, 20), y(0, 10), unit(-1, 1);
  for (int i = 0; i < 200; ++i) {
    GameObject& o = GameObject::Create("Static");
    o.transform().SetPosition({x(rng), y(rng), x(rng)});
    o.transform().SetRotation(math::FromEuler({unit(rng) * 180, unit(rng) * 180, unit(rng) * 180}));
    AddRandomShape(o, rng);
  }
  PhysicsWorld& physics = PhysicsWorld::Current();
  // A scene that has run a while: the broadphase has settled its trees.
  for (int s = 0; s < 100; ++s) physics.Step(kStep);
  struct Query {
    Ray ray;
    float distance;
  };
  std::vector<Query> queries;
  for (int i = 0; i < 10000; ++i) {
    Vector3 d(unit(rng), unit(rng), unit(rng));
    if (glm::length(d) < 0.1f) d = {0, -1, 0};
    queries.push_back({Ray({x(rng), y(rng), x(rng)}, d), i % 10 == 0 ? Physics::kInfinity : 60.0f});
  }
  std::int64_t rays = 0, hits = 0;
  for (auto _ : state) {
    RaycastHit hit;
    for (const Query& q : queries) {
      hits += physics.Raycast(q.ray, q.distance, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
                              &hit);
      benchmark::DoNotOptimize(hit.distance);
    }
    rays += static_cast<std::int64_t>(queries.size());
  }
  state.counters["per_ray"] =
      benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hit_share"] = rays ? static_cast<double>(hits) / rays : 0;
  world.reset();
}
BENCHMARK(BM_Raycast10kAgainst200Colliders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
