/*
 * Checks the clock, fixed steps, angle conversion, rotation order and random ranges against values
 * worked out by hand. The time tests give TestWorld the length of a frame and then step it, so
 * that elapsed time is the frame count times that length, before scaling and capping. The angle
 * and random tests need no world and call the functions directly.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

TEST(Time, ScaleZeroFreezesGameTimeButNotUnscaled) {
  testing_support::TestWorld world(0.1f);
  world.Step(2);
  EXPECT_EQ(Time::frameCount(), 2);
  Time::SetTimeScale(0);
  // Two frames of 0.1 s ran at normal speed. These three add to unscaled time alone, which gives
  // 0.2 s of game time and 0.5 s unscaled.
  world.Step(3);
  EXPECT_NEAR(Time::time(), 0.2f, 1e-5);
  EXPECT_NEAR(Time::unscaledTime(), 0.5f, 1e-5);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6);
  // A negative scale reads back as 0, so game time cannot run backwards.
  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(Time, DeltaIsCappedAndFirstFrameIsOne) {
  testing_support::TestWorld world(2.0f);
  world.Step();
  EXPECT_EQ(Time::frameCount(), 1);
  // The frame asked for 2 s and is cut to a third of a second; the cap applies to the unscaled
  // delta too.
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 3.0f, 1e-6);
}

// Records the delta seen inside FixedUpdate, which has to be the fixed step of 0.02 s and not the
// frame's 0.05 s.
class FixedCounter : public Component {
 public:
  void FixedUpdate() override {
    ++steps;
    seenDelta = Time::deltaTime();
  }
  int steps = 0;
  float seenDelta = 0;
};

TEST(Time, FixedStepsFollowGameTime) {
  testing_support::TestWorld world(0.05f);
  auto& counter = world.Create().AddComponent<FixedCounter>();
  world.Step();     // starts the component
  world.Step(20);   // 1 s of game time
  EXPECT_EQ(counter.steps, 50);
  EXPECT_FLOAT_EQ(counter.seenDelta, 0.02f);
  // At half speed the same 20 frames of 0.05 s make 0.5 s of game time, and 0.5 / 0.02 is 25 steps
  // instead of 50.
  Time::SetTimeScale(0.5f);
  counter.steps = 0;
  world.Step(20);
  EXPECT_EQ(counter.steps, 25);
}

class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

TEST_P(EulerRoundTrip, ReadsBackInRange) {
  Vector3 e = GetParam();
  // The result is normalised to 0 up to but not including 360, so an input of -30 comes back as
  // 330.
  Vector3 back = math::ToEuler(math::FromEuler(e));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(back[i], 0.0f);
    EXPECT_LT(back[i], 360.0f);
  }
  // Compares rotations rather than numbers, because at x = 90 different angle triples describe the
  // same rotation.
  EXPECT_LT(math::Angle(math::FromEuler(back), math::FromEuler(e)), 0.01f);
  if (e.x > -90 && e.x < 90) {  // away from the poles the angles themselves come back
    // DeltaAngle takes the short way round, so 330 against -30 counts as no difference.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(math::DeltaAngle(back[i], e[i]), 0, 1e-3) << i;
  }
}

// Covers zero, negative angles, one x just short of the pole at 89 and one exactly on it at 90.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(Vector3(0, 0, 0), Vector3(30, 45, 60), Vector3(-30, 200, 10),
                                           Vector3(89, 10, 20), Vector3(90, 30, 0), Vector3(0, 0, -90),
                                           Vector3(45, -135, 170)));

TEST(Math, RotationConventionIsLeftHandedYUp) {
  Vector3 f = math::FromEuler({0, 90, 0}) * math::kForward;
  EXPECT_NEAR(f.x, 1, 1e-6);  // turning right about +y takes forward to +x
  Vector3 u = math::FromEuler({90, 0, 0}) * math::kForward;
  EXPECT_NEAR(u.y, -1, 1e-6);  // pitching +90 about +x points forward down
  // Z applies first, then X, then Y.
  Quaternion q = math::FromEuler({10, 20, 30});
  // The rightmost factor of a quaternion product acts first, hence z stands last.
  Quaternion manual = math::AngleAxis(20, math::kUp) * math::AngleAxis(10, math::kRight) *
                      math::AngleAxis(30, math::kForward);
  EXPECT_LT(math::Angle(q, manual), 1e-3f);
}

TEST(Random, RangesAndDeterminism) {
  Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 3));
  // Setting the same seed again must replay the same hundred draws.
  Random::InitState(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
  bool sawMax = false;
  for (int i = 0; i < 1000; ++i) {
    // The integer range leaves out its upper end, whereas the float range may return it.
    int v = Random::Range(2, 5);
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    sawMax |= v == 4;
  }
  // Shows that 4, the largest value allowed, does come up.
  EXPECT_TRUE(sawMax);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
