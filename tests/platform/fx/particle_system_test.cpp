/*
 * Runs particle systems in small test worlds and checks how many particles live, where they are
 * and what state the system reports. Most tests follow one path: add a system, set its fields,
 * call Play or Emit, step the world by exact frames, then compare with numbers worked out by hand.
 * Play only starts emission and the particles come with the steps that follow, while Emit adds
 * them at once. Later tests cover seeds, motion, curves, copying and loading from data files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_service.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/reflect/data_file.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleBurst;
using engine::ParticleStopBehavior;
using engine::ParticleSystem;
using engine::Vector3;

// 1/64 s frames: every sum of frame times is exact, so counts at cycle
// boundaries do not depend on rounding.
constexpr float kDelta = 1.0f / 64.0f;

// A system whose particles stand still and live long, so that counts show
// emission alone.
ParticleSystem& Counter(GameObject& go) {
  auto& ps = go.AddComponent<ParticleSystem>();
  // Left on, the system would start by itself at the first step, so tests could not tell a stopped
  // system from a playing one.
  ps.playOnAwake = false;
  ps.startLifetime = 100.0f;
  ps.startSpeed = 0.0f;
  ps.rateOverTime = 0;
  return ps;
}

class ParticleSystemTest : public testing::Test {
 protected:
  testing_support::TestWorld tw{kDelta};
};

// The world steps in frames of delta for seconds; expected is the count then alive, which equals
// the count emitted as nothing dies that soon.
struct EmissionCase {
  const char* name;
  float delta;
  float rate;
  std::vector<ParticleBurst> bursts;
  float duration;
  bool looping;
  float startDelay;
  float seconds;
  int expected;
};

TEST(ParticleEmissionTest, EmitsTheRateAndBurstsOverTime) {
  // A burst row holds time, count, shots and interval: {0.5, 4, 3, 0.25} fires 4 particles at 0.5,
  // 0.75 and 1.0 s, so 8 exist at 0.875 s and 12 at 2 s. A rate of 3/s for 0.5 s gives 1.5, and
  // only the whole particle appears. The delayed system emits for 1.5 - 0.5 = 1 s, giving 10 + 1.
  // Cycles of 0.125 s fit twice in a 0.25 s frame, so each frame fires two bursts and four frames
  // give 8.
  const EmissionCase cases[] = {
      {"rate 10/s for 1 s at 60 fps", 1.0f / 60, 10, {}, 5, true, 0, 1.0f, 10},
      {"rate 7.5/s for 2 s", kDelta, 7.5f, {}, 5, true, 0, 2.0f, 15},
      {"fractions carry over frames: 3/s for 0.5 s", kDelta, 3, {}, 5, true, 0, 0.5f, 1},
      {"one burst at the start", kDelta, 0, {{0, 12, 1, 0.1f}}, 5, true, 0, 0.25f, 12},
      {"repeated burst, two shots so far", kDelta, 0, {{0.5f, 4, 3, 0.25f}}, 5, true, 0, 0.875f, 8},
      {"repeated burst, all shots", kDelta, 0, {{0.5f, 4, 3, 0.25f}}, 5, true, 0, 2.0f, 12},
      {"a burst in every cycle", kDelta, 0, {{0, 5, 1, 0.1f}}, 1, true, 0, 2.5f, 15},
      {"rate and burst together", kDelta, 4, {{0, 3, 1, 0.1f}}, 5, true, 0, 1.0f, 7},
      {"not looping: one cycle only", kDelta, 10, {{0, 2, 1, 0.1f}}, 1, false, 0, 3.0f, 12},
      {"start delay holds emission back", kDelta, 10, {{0, 1, 1, 0.1f}}, 5, true, 0.5f, 1.5f, 11},
      {"start delay, not reached yet", kDelta, 10, {{0, 1, 1, 0.1f}}, 5, true, 0.5f, 0.25f, 0},
      {"cycles shorter than a frame", 0.25f, 0, {{0, 1, 1, 0.1f}}, 0.125f, true, 0, 1.0f, 8},
  };
  for (const EmissionCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld world(c.delta);
    ParticleSystem& ps = Counter(world.Create("Fx"));
    ps.rateOverTime = c.rate;
    ps.bursts = c.bursts;
    ps.duration = c.duration;
    ps.looping = c.looping;
    ps.startDelay = c.startDelay;
    ps.Play();
    world.StepSeconds(c.seconds);
    EXPECT_EQ(ps.particleCount(), c.expected);
  }
}

// Values a data file may hold: each step stays bounded in work and memory.
TEST(ParticleEmissionTest, ExtremeSettingsStayWithinTheCeiling) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    int maxParticles;
    float lifetime;
    int expected;
  };
  // A rate of 3e38 gives about 4.7e36 particles per 1/64 s frame, far past the range of int, so
  // the count must be limited before it is converted. The endless burst has all its shots due at
  // the same moment because the interval is 0. With a lifetime of 0 the system never fills up, so
  // a full system cannot be what ends the work. Shots before time 0 are not made up for later, and
  // negative counts act as none.
  const Case cases[] = {
      {"rate beyond int", 3e38f, {}, 10, 100, 10},
      {"rate beyond int, no cap of its own", 3e38f, {}, kMax, 100, ParticleSystem::kParticleCeiling},
      {"endless burst", 0, {{0, kMax, kMax, 0}}, 10, 100, 10},
      {"endless burst of particles that die at birth", 0, {{0, kMax, kMax, 0}}, kMax, 0, 0},
      {"burst shots long before the cycle", 0, {{-3e38f, 5, kMax, 0.001f}}, 100, 100, 0},
      {"negative counts", 0, {{0, -5, 1, 0.1f}}, -1, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld world(kDelta);
    ParticleSystem& ps = Counter(world.Create("Fx"));
    ps.rateOverTime = c.rate;
    ps.bursts = c.bursts;
    ps.maxParticles = c.maxParticles;
    ps.startLifetime = c.lifetime;
    ps.Play();
    world.Step(3);
    EXPECT_EQ(ps.particleCount(), c.expected);
  }
}

TEST_F(ParticleSystemTest, StopEmittingLetsParticlesLiveOutWhileStopAndClearRemovesThem) {
  GameObject& a = tw.Create("A");
  GameObject& b = tw.Create("B");
  for (GameObject* go : {&a, &b}) {
    ParticleSystem& ps = Counter(*go);
    ps.rateOverTime = 20;
    ps.startLifetime = 1.0f;
    ps.Play();
  }
  ParticleSystem& emitting = *a.GetComponent<ParticleSystem>();
  ParticleSystem& cleared = *b.GetComponent<ParticleSystem>();
  tw.StepSeconds(0.5f);
  ASSERT_EQ(emitting.particleCount(), 10);
  ASSERT_EQ(cleared.particleCount(), 10);

  emitting.Stop(true, ParticleStopBehavior::StopEmitting);
  cleared.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  // A system that no longer emits but still has particles is neither playing nor stopped; it
  // counts as stopped once the last one dies.
  EXPECT_FALSE(emitting.isEmitting());
  EXPECT_FALSE(emitting.isPlaying());
  EXPECT_FALSE(emitting.isStopped());
  EXPECT_EQ(emitting.particleCount(), 10);
  EXPECT_EQ(cleared.particleCount(), 0);
  EXPECT_TRUE(cleared.isStopped());

  // Nothing new comes; the ones out age and die after their second.
  tw.StepSeconds(0.25f);
  EXPECT_EQ(emitting.particleCount(), 10);
  EXPECT_EQ(cleared.particleCount(), 0);
  for (const auto& p : emitting.particles()) EXPECT_LT(p.age, 1.0f);
  // About 1.55 s will have passed since the start, so even the last particle, born by 0.5 s, has
  // lived its second.
  tw.StepSeconds(0.8f);
  EXPECT_EQ(emitting.particleCount(), 0);
  EXPECT_TRUE(emitting.isStopped());
}

TEST_F(ParticleSystemTest, ClearRemovesParticlesButEmissionGoesOn) {
  ParticleSystem& ps = Counter(tw.Create());
  ps.rateOverTime = 16;
  ps.Play();
  tw.StepSeconds(0.5f);
  ASSERT_EQ(ps.particleCount(), 8);
  ps.Clear();
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isEmitting());
  tw.StepSeconds(0.25f);
  EXPECT_EQ(ps.particleCount(), 4);
}

TEST_F(ParticleSystemTest, GameTimeDrivesSystemsUnlessTheyAskForUnscaledTime) {
  ParticleSystem& game = Counter(tw.Create("Game"));
  ParticleSystem& menu = Counter(tw.Create("Menu"));
  ParticleSystem& fast = Counter(tw.Create("Fast"));
  menu.useUnscaledTime = true;
  fast.simulationSpeed = 2;
  for (ParticleSystem* ps : {&game, &menu, &fast}) {
    ps->rateOverTime = 16;
    ps->Play();
  }
  tw.StepSeconds(0.5f);
  EXPECT_EQ(game.particleCount(), 8);
  EXPECT_EQ(fast.particleCount(), 16);
  engine::Time::SetTimeScale(0);
  // With the time scale at 0 the menu system still gains 8 particles, from 8 to 16.
  tw.StepSeconds(0.5f);
  EXPECT_EQ(game.particleCount(), 8) << "paused";
  EXPECT_EQ(menu.particleCount(), 16);
}

TEST_F(ParticleSystemTest, ChildSystemsFollowPlayAndStop) {
  GameObject& root = tw.Create("Root");
  GameObject& child = GameObject::Create("Child", &root.transform());
  GameObject& grandchild = GameObject::Create("Grandchild", &child.transform());
  GameObject& hidden = GameObject::Create("Hidden", &root.transform());
  hidden.SetActive(false);
  std::vector<ParticleSystem*> systems;
  for (GameObject* go : {&root, &child, &grandchild, &hidden}) {
    ParticleSystem& ps = Counter(*go);
    ps.bursts = {{0, 3, 1, 0.1f}};
    systems.push_back(&ps);
  }
  ParticleSystem& top = *systems[0];

  top.Play(false);
  EXPECT_TRUE(top.isPlaying());
  for (std::size_t i = 1; i < systems.size(); ++i) EXPECT_FALSE(systems[i]->isPlaying()) << i;

  // The top system is already playing, yet the call still has to reach its descendants, the
  // inactive one included.
  top.Play();
  for (ParticleSystem* ps : systems) EXPECT_TRUE(ps->isPlaying());
  tw.Step();
  EXPECT_EQ(top.particleCount(), 3);
  EXPECT_EQ(systems[1]->particleCount(), 3);
  EXPECT_EQ(systems[2]->particleCount(), 3);
  EXPECT_EQ(systems[3]->particleCount(), 0) << "an inactive system does not simulate";

  // Stopping only the child system's branch leaves the root alone.
  systems[1]->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(top.isEmitting());
  EXPECT_FALSE(systems[2]->isPlaying());
  EXPECT_EQ(systems[2]->particleCount(), 0);

  // The defaults of Stop include the children and keep living particles; the defaults of Clear
  // include the children too.
  top.Stop();
  for (ParticleSystem* ps : systems) EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(top.particleCount(), 3) << "StopEmitting keeps the particles";

  top.Clear();
  for (ParticleSystem* ps : systems) EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayWhileEmittingDoesNotRestartTheCycle) {
  ParticleSystem& ps = Counter(tw.Create());
  ps.bursts = {{0, 5, 1, 0.1f}};
  ps.Play();
  tw.StepSeconds(0.5f);
  // A restart here would fire the burst at time 0 again and give 10 particles instead of 5.
  ps.Play();
  tw.Step();
  EXPECT_EQ(ps.particleCount(), 5);
  EXPECT_NEAR(ps.time(), 0.5f + kDelta, 1e-5f);
  // After a stop, Play starts a new cycle and fires the burst again.
  ps.Stop();
  ps.Play();
  tw.Step();
  // The 5 old particles outlive the stop and the new cycle adds 5 more, while the clock starts
  // from 0.
  EXPECT_EQ(ps.particleCount(), 10);
  EXPECT_NEAR(ps.time(), kDelta, 1e-5f);
}

TEST_F(ParticleSystemTest, ASystemThatDoesNotLoopStopsPlayingWhenItsLastParticleDies) {
  ParticleSystem& ps = Counter(tw.Create());
  ps.looping = false;
  ps.duration = 1.0f;
  ps.rateOverTime = 8;
  ps.startLifetime = 0.5f;
  ps.Play();
  // The cycle ends at 1 s, but particles born in its last half second are still alive, so the
  // system plays on without emitting. The last of them is gone by 1.5 s.
  tw.StepSeconds(1.0f);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_GT(ps.particleCount(), 0);
  tw.StepSeconds(0.5f);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, EmitWorksWhetherPlayingOrNotAndRespectsMaxParticles) {
  ParticleSystem& ps = Counter(tw.Create());
  ps.maxParticles = 5;
  ps.Emit(3);
  EXPECT_EQ(ps.particleCount(), 3);
  EXPECT_FALSE(ps.isPlaying());
  ps.Emit(10);
  EXPECT_EQ(ps.particleCount(), 5);
  ps.Emit(0);
  ps.Emit(-2);
  EXPECT_EQ(ps.particleCount(), 5);
  tw.Step(3);
  EXPECT_EQ(ps.particleCount(), 5) << "emitted particles live on while stopped";
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsAtTheFirstStepUnlessStoppedFirst) {
  GameObject& go = tw.Create("Auto");
  auto& automatic = go.AddComponent<ParticleSystem>();
  // Neither system here goes through Counter, so playOnAwake keeps its default and both would
  // start by themselves.
  auto& stopped = tw.Create("Stopped").AddComponent<ParticleSystem>();
  stopped.Stop();
  EXPECT_FALSE(automatic.isPlaying());
  tw.Step();
  EXPECT_TRUE(automatic.isPlaying());
  EXPECT_FALSE(stopped.isPlaying());

  // Enabled again after a stop, it plays again.
  automatic.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  // Switching the object off and on arms playOnAwake again, which is checked after the next step.
  go.SetActive(false);
  go.SetActive(true);
  tw.Step();
  EXPECT_TRUE(automatic.isPlaying());
}

// Positions, velocities and colours of the particles, to compare runs.
std::vector<float> Snapshot(const ParticleSystem& ps) {
  std::vector<float> out;
  // Each particle adds 11 floats in the order it has in the system, so two snapshots match only if
  // count, order and values agree exactly. Blue and alpha are left out; the colours used here do
  // not differ in them.
  for (const auto& p : ps.particles())
    out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z,
                           p.lifetime, p.startSize, p.rotation, p.color.r, p.color.g});
  return out;
}

TEST(ParticleSeedTest, ParticlesAreDeterminedBySeed) {
  auto configure = [](ParticleSystem& ps) {
    ps.playOnAwake = false;
    ps.rateOverTime = 50;
    ps.startSpeed = {1, 4};
    ps.startLifetime = {2, 3};
    ps.startSize = {0.5f, 1.5f};
    ps.startRotation = {0, 360};
    ps.startColor = engine::MinMaxColor{Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
    ps.shape.type = engine::ParticleShapeType::Sphere;
  };
  auto run = [&](int seed, std::uint32_t engineSeed) {
    testing_support::TestWorld world(kDelta);
    auto& ps = world.Create().AddComponent<ParticleSystem>();
    configure(ps);
    ps.randomSeed = seed;
    // Set before Play, so that whatever a seed of 0 takes from the engine's stream follows from
    // engineSeed.
    engine::Random::InitState(engineSeed);
    ps.Play();
    world.StepSeconds(0.5f);
    return Snapshot(ps);
  };
  const std::vector<float> fixed = run(1234, 1);
  // 50/s for 0.5 s gives 25 particles, none old enough to die as lives last at least 2 s, with 11
  // floats each.
  ASSERT_EQ(fixed.size(), 25u * 11u);
  EXPECT_EQ(run(1234, 99), fixed) << "a fixed seed ignores the engine's stream";
  EXPECT_NE(run(4321, 1), fixed);
  EXPECT_EQ(run(0, 7), run(0, 7)) << "seed 0 follows the engine's seed";
  EXPECT_NE(run(0, 7), run(0, 8));

  // Drawing engine random numbers elsewhere does not change a running system.
  testing_support::TestWorld world(kDelta);
  auto& a = world.Create().AddComponent<ParticleSystem>();
  auto& b = world.Create().AddComponent<ParticleSystem>();
  configure(a);
  configure(b);
  // With one shared stream the two systems would take turns drawing from it and drift apart.
  // Streams of their own, from the same seed, keep them equal.
  a.randomSeed = b.randomSeed = 55;
  a.Play();
  b.Play();
  for (int i = 0; i < 20; ++i) {
    engine::Random::value();
    world.Step();
  }
  EXPECT_EQ(Snapshot(a), Snapshot(b));
}

TEST_F(ParticleSystemTest, GravityAndDragMoveParticles) {
  ParticleSystem& falling = Counter(tw.Create("Falling"));
  falling.gravityModifier = 1;
  falling.shape.radius = 0;
  ParticleSystem& braking = Counter(tw.Create("Braking"));
  braking.drag = 1;
  braking.startSpeed = 10.0f;
  braking.shape.angle = 0;
  braking.shape.radius = 0;
  falling.Emit(1);
  braking.Emit(1);
  tw.StepSeconds(1.0f);
  const auto& f = falling.particles().at(0);
  // 64 steps of 1/64 s add up to 1 s of gravity. The velocity is updated before the position, so
  // the fall is g * d * d * (1 + 2 + ... + 64) = g * (1 + d) / 2 with d = 1/64, slightly more than
  // the exact g / 2.
  EXPECT_NEAR(f.velocity.y, -engine::kParticleGravity, 1e-3f);
  EXPECT_NEAR(f.position.y, -engine::kParticleGravity * (1 + kDelta) / 2, 1e-3f);
  const auto& b = braking.particles().at(0);
  // Each step divides the velocity by 1 + drag * d, so 64 steps leave 10 * (64 / 65)^64, about
  // 3.71. Dividing this way, a large drag slows a particle but cannot reverse it.
  EXPECT_NEAR(b.velocity.z, 10 * std::pow(1 / (1 + kDelta), 64.0f), 1e-3f);
  EXPECT_NEAR(b.velocity.x, 0, 1e-5f);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheSystemWorldParticlesStay) {
  ParticleSystem& local = Counter(tw.Create("Local"));
  ParticleSystem& world = Counter(tw.Create("World"));
  world.simulationSpace = engine::ParticleSimulationSpace::World;
  for (ParticleSystem* ps : {&local, &world}) {
    ps->shape.radius = 0;
    ps->transform().SetPosition({2, 0, 0});
    ps->Emit(1);
  }
  // Local particles are stored relative to the system, world particles in world coordinates, so
  // the same birthplace at x = 2 reads 0 in one and 2 in the other.
  EXPECT_NEAR(local.particles()[0].position.x, 0, 1e-5f);
  EXPECT_NEAR(world.particles()[0].position.x, 2, 1e-5f);
  local.transform().SetPosition({7, 0, 0});
  world.transform().SetPosition({7, 0, 0});
  tw.Step();
  EXPECT_NEAR(local.transform().TransformPoint(local.particles()[0].position).x, 7, 1e-5f);
  EXPECT_NEAR(world.particles()[0].position.x, 2, 1e-5f);
}

TEST_F(ParticleSystemTest, AMovingWorldEmitterSpreadsItsParticlesAlongItsPath) {
  ParticleSystem& ps = Counter(tw.Create());
  ps.simulationSpace = engine::ParticleSimulationSpace::World;
  ps.shape.radius = 0;
  ps.rateOverTime = 640;  // ten per frame
  ps.Play();
  tw.Step();
  // Moved between two steps, the emitter has to place births along the way from its previous
  // position, not all at the new one.
  ps.transform().SetPosition({1, 0, 0});
  tw.Step();
  // The second frame's ten particles were born between x = 0 and x = 1.
  float lo = 10, hi = -10;
  // Nothing dies, so particles stay in birth order and the first ten belong to the first frame.
  for (std::size_t i = 10; i < ps.particles().size(); ++i) {
    lo = std::min(lo, ps.particles()[i].position.x);
    hi = std::max(hi, ps.particles()[i].position.x);
  }
  ASSERT_EQ(ps.particleCount(), 20);
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f + 1e-5f);
  EXPECT_GT(hi - lo, 0.8f);
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirCurvesOverLifetime) {
  ParticleSystem& ps = Counter(tw.Create());
  ps.startLifetime = 1.0f;
  ps.startSize = 2.0f;
  ps.startColor = engine::MinMaxColor{Color{1, 0.5f, 0, 1}};
  ps.colorOverLifetime = {{0, {1, 1, 1, 1}}, {0.25f, {1, 1, 1, 1}}, {1, {0, 1, 1, 0}}};
  ps.sizeOverLifetime = {{0, 1}, {1, 3}};
  ps.Emit(1);
  EXPECT_NEAR(ps.particles()[0].size, 2.0f, 1e-5f);
  tw.StepSeconds(0.625f);
  const auto& p = ps.particles().at(0);
  // Size at 0.625 is 1 + 2 * 0.625 = 2.25 times the start size. The colour is (0.625 - 0.25) /
  // 0.75 = 0.5 of the way between its last two keys, so red is 1 * 0.5 and green is 0.5 * 1.
  EXPECT_NEAR(p.size, 2.0f * 2.25f, 1e-4f);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-4f) << "start colour x curve";
}

TEST_F(ParticleSystemTest, ACopyKeepsSettingsButNotParticlesOrState) {
  GameObject& original = tw.Create("Original");
  ParticleSystem& ps = Counter(original);
  ps.rateOverTime = 33;
  ps.bursts = {{0, 4, 1, 0.1f}};
  ps.Play();
  tw.Step();
  GameObject* copy = engine::Instantiate(original);
  ASSERT_NE(copy, nullptr);
  auto* cs = copy->GetComponent<ParticleSystem>();
  EXPECT_EQ(cs->rateOverTime, 33);
  ASSERT_EQ(cs->bursts.size(), 1u);
  EXPECT_EQ(cs->particleCount(), 0);
  EXPECT_FALSE(cs->isPlaying());
  tw.Step();
  // The service counts the original and the copy, so copying registers the new component as well.
  EXPECT_EQ(tw.world().GetService<engine::ParticleService>().systemCount(), 2);
}

TEST_F(ParticleSystemTest, DataFilesSetEverySettingByName) {
  // A rateOverTime of 0 leaves the single burst of 7 to account for the particles counted below.
  // The burst names only time and count; its other values come from the defaults.
  const char* text = R"({
    "kind": "template",
    "root": {
      "name": "Fx",
      "components": [
        {"type": "ParticleSystem", "fields": {
          "duration": 2, "looping": false, "playOnAwake": false, "maxParticles": 50,
          "startLifetime": {"min": 3, "max": 4},
          "startSpeed": {"min": 0, "max": 0},
          "startColor": {"palette": ["#FF0000", "#00FF00"]},
          "gravityModifier": 0.5, "simulationSpace": "World", "randomSeed": 9,
          "rateOverTime": 0,
          "bursts": [{"time": 0, "count": 7}],
          "shape": {"type": "Circle", "radius": 3, "arc": 90},
          "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
          "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]
        }},
        {"type": "ParticleSystemRenderer", "fields": {"additive": true}}
      ],
      "children": [
        {"name": "Sparks", "components": [
          {"type": "ParticleSystem", "fields": {"playOnAwake": false}},
          {"type": "ParticleSystemRenderer", "fields": {"shareMaterialWith": "Fx"}}
        ]}
      ]
    }
  })";
  engine::DataFileResult result = engine::DataFile::Parse(text, "fx_test.json", nullptr);
  ASSERT_TRUE(result.ok()) << result.error;
  GameObject* fx = engine::Instantiate(*result.content.objects.at(0));
  ASSERT_NE(fx, nullptr);
  auto& ps = *fx->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps.duration, 2);
  EXPECT_FALSE(ps.looping);
  EXPECT_EQ(ps.maxParticles, 50);
  EXPECT_EQ(ps.startLifetime.min, 3);
  EXPECT_EQ(ps.startLifetime.max, 4);
  EXPECT_EQ(ps.simulationSpace, engine::ParticleSimulationSpace::World);
  EXPECT_EQ(ps.shape.type, engine::ParticleShapeType::Circle);
  EXPECT_EQ(ps.shape.arc, 90);
  ASSERT_EQ(ps.colorOverLifetime.size(), 2u);
  EXPECT_EQ(ps.colorOverLifetime[1].color.a, 0);
  ASSERT_EQ(ps.sizeOverLifetime.size(), 2u);

  ps.Play();
  tw.Step();
  ASSERT_EQ(ps.particleCount(), 7);
  for (const auto& p : ps.particles()) {
    EXPECT_TRUE(p.startColor == (Color{1, 0, 0, 1}) || p.startColor == (Color{0, 1, 0, 1}));
    // A quarter circle of radius 3 around the object: x and y >= 0.
    EXPECT_GE(p.position.x, -1e-4f);
    EXPECT_GE(p.position.y, -1e-4f);
    EXPECT_LE(glm::length(p.position), 3.0f + 1e-4f);
  }

  auto& renderer = *fx->GetComponent<engine::ParticleSystemRenderer>();
  auto& sparks = *fx->transform().GetChild(0).gameObject().GetComponent<engine::ParticleSystemRenderer>();
  // Comparing pointers shows that both renderers use one material, not two alike.
  EXPECT_EQ(sparks.sharedMaterial(), renderer.sharedMaterial()) << "shareMaterialWith points into the copy";
  EXPECT_EQ(renderer.sharedMaterial()->shader()->name(), "Quorvel/Particles/Additive");
}

TEST_F(ParticleSystemTest, ABadFieldInADataFileIsRefusedWithItsName) {
  const char* text = R"({"kind": "template", "root": {"name": "Fx", "components": [
      {"type": "ParticleSystem", "fields": {"shape": {"type": "Triangle"}}}]}})";
  engine::DataFileResult result = engine::DataFile::Parse(text, "bad_fx.json", nullptr);
  ASSERT_FALSE(result.ok());
  // The message has to name the file, the path of the field and the rejected value, so that a data
  // author can find the mistake.
  EXPECT_NE(result.error.find("bad_fx.json"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("shape.type"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("Triangle"), std::string::npos) << result.error;
}

}  // namespace
