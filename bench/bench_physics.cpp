// Physics costs: a settling pile of bodies stepped for 600 steps, the same
// pile stepped by Bullet alone (the wrapper's cost over it), and raycasts
// into a scene of static colliders.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider_shape.h"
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

constexpr int kPileSteps = 600;

// 100 dynamic bodies (1 kg, drag 0.1) in a 10 x 10 grid above a 40 x 40 m
// floor, built in the current world.
std::vector<Rigidbody*> BuildPile() {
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
  return bodies;
}

// A Bullet shape of `s` as the wrapper makes it: box and cylinder margins of
// at most 0.04 m and a quarter of the smallest half size, Bullet's own
// margins for spheres and capsules.
std::unique_ptr<btCollisionShape> RawShape(const ColliderShape& s) {
  constexpr float kMaxMargin = 0.04f;
  switch (s.kind) {
    case ColliderShapeKind::Box: {
      const Vector3 h = glm::max(s.halfExtents, Vector3(1e-4f));
      auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      box->setMargin(std::min(kMaxMargin, 0.25f * std::min({h.x, h.y, h.z})));
      return box;
    }
    case ColliderShapeKind::Sphere: return std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
    case ColliderShapeKind::Capsule: {
      const float r = std::max(s.radius, 1e-4f), height = 2 * s.halfHeight;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, height);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, height);
      return std::make_unique<btCapsuleShape>(r, height);
    }
    case ColliderShapeKind::Cylinder: {
      const float r = std::max(s.radius, 1e-4f), hh = std::max(s.halfHeight, 1e-4f);
      std::unique_ptr<btCylinderShape> cylinder;
      if (s.axis == 0) cylinder = std::make_unique<btCylinderShapeX>(btVector3(hh, r, r));
      else if (s.axis == 2) cylinder = std::make_unique<btCylinderShapeZ>(btVector3(r, r, hh));
      else cylinder = std::make_unique<btCylinderShape>(btVector3(r, hh, r));
      cylinder->setMargin(std::min(kMaxMargin, 0.25f * std::min(r, hh)));
      return cylinder;
    }
  }
  return nullptr;
}

// Principal moments of inertia of the solid shape, as the wrapper gives its
// bodies (Bullet's own treat capsules and cylinders as boxes).
Vector3 SolidInertia(const ColliderShape& s, float mass) {
  switch (s.kind) {
    case ColliderShapeKind::Box: {
      const Vector3 h2 = s.halfExtents * s.halfExtents;
      return Vector3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y) * (mass / 3.0f);
    }
    case ColliderShapeKind::Sphere: return Vector3(0.4f * mass * s.radius * s.radius);
    case ColliderShapeKind::Cylinder: {
      const float r2 = s.radius * s.radius, hh = s.halfHeight;
      Vector3 i(mass * (3 * r2 + 4 * hh * hh) / 12.0f);
      i[s.axis] = 0.5f * mass * r2;
      return i;
    }
    case ColliderShapeKind::Capsule: {
      const float r = s.radius, h = 2 * s.halfHeight;
      const float cylinderVolume = h * r * r, sphereVolume = 4.0f / 3.0f * r * r * r;
      const float mc = mass * cylinderVolume / (cylinderVolume + sphereVolume), ms = mass - mc;
      Vector3 i(mc * (h * h / 12.0f + r * r / 4.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f));
      i[s.axis] = mc * r * r / 2.0f + ms * 0.4f * r * r;
      return i;
    }
  }
  return Vector3(mass / 6.0f);
}

// The same pile in a plain Bullet world, set up as the wrapper sets up its
// own: the same shapes (margins included) and moments of inertia, sleeping
// thresholds of 0.05 m/s and 0.05 rad/s, one step of kStep per call, no
// continuous collision, friction 0.6 and no bounce per contact (Bullet
// multiplies the two materials, the wrapper averages them: each side gets
// sqrt(0.6)), gravity from Bullet, and the wrapper's drag 1 / (1 + drag x
// step) as Bullet's damping of the same strength per step.
struct RawPile {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> bodies;

  static float DampingFor(float drag) {
    return 1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep);  // (1 - d)^step == 1 / (1 + drag step)
  }

  // Copies the pile the current world holds (see BuildPile).
  RawPile() {
    const Vector3 g = Physics::gravity();
    world.setGravity(btVector3(g.x, g.y, g.z));
    world.getDispatchInfo().m_useContinuous = false;
    world.setForceUpdateAllAabbs(false);
    const float friction = std::sqrt(0.6f);
    auto place = [](const Transform& t) {
      const Vector3 p = t.position();
      const Quaternion q = t.rotation();
      return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    };
    for (const Scene* scene : World::Current().loadedScenes())
      for (const auto& root : scene->roots()) {
        const Collider* collider = root->GetComponent<Collider>();
        if (!collider) continue;
        const ColliderShape shape = collider->ScaledShape(Vector3(1.0f));
        shapes.push_back(RawShape(shape));
        const Rigidbody* rb = root->GetComponent<Rigidbody>();
        if (!rb) {
          auto floor = std::make_unique<btCollisionObject>();
          floor->setCollisionShape(shapes.back().get());
          floor->setWorldTransform(place(root->transform()));
          floor->setFriction(friction);
          floor->setRestitution(0);
          world.addCollisionObject(floor.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
          objects.push_back(std::move(floor));
          continue;
        }
        const Vector3 inertia = SolidInertia(shape, rb->mass);
        btRigidBody::btRigidBodyConstructionInfo info(rb->mass, nullptr, shapes.back().get(),
                                                      btVector3(inertia.x, inertia.y, inertia.z));
        info.m_linearDamping = DampingFor(rb->drag);
        info.m_angularDamping = DampingFor(rb->angularDrag);
        info.m_linearSleepingThreshold = 0.05f;
        info.m_angularSleepingThreshold = 0.05f;
        info.m_friction = friction;
        info.m_restitution = 0;
        info.m_startWorldTransform = place(root->transform());
        auto body = std::make_unique<btRigidBody>(info);
        bodies.push_back(body.get());
        world.addRigidBody(body.get());
        objects.push_back(std::move(body));
      }
  }
  ~RawPile() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  int Asleep() const {
    int n = 0;
    for (const btRigidBody* b : bodies) n += b->getActivationState() == ISLAND_SLEEPING;
    return n;
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The pile stepped kPileSteps times by the wrapper (with its contact
// delivery) and, in the same iteration, by Bullet alone. Reports the median
// time per step of each and their ratio, and the bodies asleep at the end
// on each side (they should agree: same sleeping, same work).
void BM_Step100BodiesWrapperVsBullet(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  std::vector<double> wrapped, raw;
  int wrappedAsleep = 0, rawAsleep = 0;
  for (auto _ : state) {
    auto world = std::make_unique<World>();
    std::vector<Rigidbody*> bodies = BuildPile();
    PhysicsWorld& physics = PhysicsWorld::Current();
    RawPile pile;
    auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kPileSteps; ++s) {
      physics.Step(kStep);
      physics.DeliverContacts();
    }
    wrapped.push_back(Seconds(start) / kPileSteps);
    start = std::chrono::steady_clock::now();
    for (int s = 0; s < kPileSteps; ++s) pile.world.stepSimulation(kStep, 0, kStep);
    raw.push_back(Seconds(start) / kPileSteps);
    wrappedAsleep = 0;
    for (Rigidbody* rb : bodies) wrappedAsleep += rb->IsSleeping();
    rawAsleep = pile.Asleep();
  }
  const double w = Median(wrapped), r = Median(raw);
  state.counters["wrapper_us_per_step"] = w * 1e6;
  state.counters["bullet_us_per_step"] = r * 1e6;
  state.counters["ratio"] = r > 0 ? w / r : 0;
  state.counters["wrapper_asleep_at_end"] = wrappedAsleep;
  state.counters["bullet_asleep_at_end"] = rawAsleep;
}
BENCHMARK(BM_Step100BodiesWrapperVsBullet)->Iterations(15)->Unit(benchmark::kMillisecond);

// 100 dynamic bodies dropped in a 10 x 10 grid onto a floor; 600 steps (12 s
// of game time: they fall, land, settle and mostly fall asleep).
void BM_Step100BodiesOnFloor(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  std::int64_t steps = 0;
  int asleep = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    std::vector<Rigidbody*> bodies = BuildPile();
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
