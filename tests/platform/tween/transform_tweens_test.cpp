// Transform and value tweens: what each one writes, in which space.

#include <cmath>
#include <numbers>

#include "tests/platform/tween/tween_test_support.h"

using namespace engine;
using tween_test::Near;
using tween_test::SameRotation;

namespace {

// Starts tweens on fresh transforms or on plain local variables, steps the world by hand and
// compares what was written with values worked out in advance. A frame is 0.25 s and the tweens
// are created between frames, so the first Step already plays a whole frame: with linear easing,
// Step(2) is the middle of a 1 s tween and Step(4) its end. Checks read both world and local
// values, because under a moved, scaled or turned parent the two differ. The punch test uses finer
// frames and recomputes the expected curve itself.
class TransformTweens : public ::testing::Test {
 protected:
  testing_support::TestWorld world{0.25f};
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent).transform();
  }
};

TEST_F(TransformTweens, MovesInWorldAndLocalSpaceUnderAScaledParent) {
  Transform& parent = Make("parent");
  parent.SetPosition({10, 0, 0});
  parent.SetLocalScale(Vector3(2));
  Transform& world_ = Make("world", &parent);
  Transform& local = Make("local", &parent);
  tween::Move(world_, {14, 2, 0}, 1.0f).SetEase(Ease::Linear);
  tween::MoveLocal(local, {1, 1, 0}, 1.0f).SetEase(Ease::Linear);
  world.Step(2);
  // The child starts at local zero, which is world (10, 0, 0), so halfway to (14, 2, 0) is (12, 1,
  // 0).
  EXPECT_TRUE(Near(world_.position(), {12, 1, 0}));
  EXPECT_TRUE(Near(local.localPosition(), {0.5f, 0.5f, 0}));
  world.Step(2);
  EXPECT_TRUE(Near(world_.position(), {14, 2, 0}));
  // World and local differ by the parent's offset and scale: (14 - 10, 2) / 2 gives (2, 1). The
  // other way round, local (1, 1) becomes 10 + 1 * 2 = 12 and 1 * 2 = 2 in world space.
  EXPECT_TRUE(Near(world_.localPosition(), {2, 1, 0}));
  EXPECT_TRUE(Near(local.position(), {12, 2, 0}));
}

TEST_F(TransformTweens, OneAxisMovesLeaveTheOtherAxesToOthers) {
  Transform& parent = Make("parent");
  parent.SetPosition({0, 0, 5});
  Transform& t = Make("t", &parent);
  tween::MoveX(t, 4, 1.0f).SetEase(Ease::Linear);
  tween::MoveY(t, -4, 0.5f).SetEase(Ease::Linear);
  tween::MoveLocalZ(t, 1, 1.0f).SetEase(Ease::Linear);
  world.Step();
  // Three tweens share one position, so a write of the full vector by one would undo the others.
  // After 0.25 s, x is a quarter of 4, y is half of -4 because that tween lasts 0.5 s, and z is
  // 0.25 local plus the parent's 5.
  EXPECT_TRUE(Near(t.position(), {1, -2, 5.25f}));
  world.Step(3);
  EXPECT_TRUE(Near(t.position(), {4, -4, 6}));
  EXPECT_TRUE(Near(t.localPosition(), {4, -4, 1}));
}

TEST_F(TransformTweens, RotationModes) {
  struct Case {
    const char* name;
    Vector3 start;
    Vector3 target;
    RotateMode mode;
    float halfwayYaw;  // expected y angle at half progress
  };
  // Halfway yaws: Shortest takes 350 -> 10 as +20, passing 0, and 0 -> 270 as -90, so -45, which
  // is 315. Full interpolates the plain numbers, so 350 -> 10 passes 180, and 0 -> 720 passes 360,
  // the same rotation as 0.
  const Case cases[] = {
      {"shortest across 0", {0, 350, 0}, {0, 10, 0}, RotateMode::Shortest, 0},
      {"shortest the short way round", {0, 0, 0}, {0, 270, 0}, RotateMode::Shortest, 315},
      {"full as numbers", {0, 350, 0}, {0, 10, 0}, RotateMode::Full, 180},
      {"full turns", {0, 0, 0}, {0, 720, 0}, RotateMode::Full, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = Make(c.name);
    t.SetEulerAngles(c.start);
    tween::Rotate(t, c.target, 1.0f, c.mode).SetEase(Ease::Linear);
    world.Step(2);
    EXPECT_TRUE(SameRotation(t.rotation(), math::FromEuler({0, c.halfwayYaw, 0})));
    world.Step(2);
    EXPECT_TRUE(SameRotation(t.rotation(), math::FromEuler(c.target)));
  }
  // Full mode really turns: a quarter of 0 -> 720 is half a turn.
  Transform& spinner = Make("spinner");
  // In the table's last case the middle and the end both look like no turn at all, so a tween that
  // stood still would pass there. The quarter point tells them apart.
  tween::Rotate(spinner, Vector3{0, 720, 0}, 1.0f, RotateMode::Full).SetEase(Ease::Linear);
  world.Step();
  EXPECT_TRUE(SameRotation(spinner.rotation(), math::FromEuler({0, 180, 0})));
}

TEST_F(TransformTweens, QuaternionAndLocalRotationsUnderARotatedParent) {
  Transform& parent = Make("parent");
  parent.SetRotation(math::AngleAxis(90, {0, 0, 1}));
  Transform& byWorld = Make("byWorld", &parent);
  Transform& byLocal = Make("byLocal", &parent);
  const Quaternion target = math::AngleAxis(60, {0, 1, 0});
  tween::Rotate(byWorld, target, 1.0f).SetEase(Ease::Linear);
  tween::RotateLocal(byLocal, Vector3{0, 0, 40}, 1.0f);
  world.Step(4);
  EXPECT_TRUE(SameRotation(byWorld.rotation(), target));
  EXPECT_TRUE(SameRotation(byLocal.localRotation(), math::FromEuler({0, 0, 40})));
  // The parent's 90 degrees and the local 40 are about the same z axis, so they add up to 130 in
  // world space. Had the tween written a world rotation, this would be 40.
  EXPECT_TRUE(SameRotation(byLocal.rotation(), math::AngleAxis(130, {0, 0, 1})));

  Transform& half = Make("half");
  tween::RotateLocal(half, math::AngleAxis(100, {1, 0, 0}), 1.0f).SetEase(Ease::Linear);
  world.Step(2);
  EXPECT_TRUE(SameRotation(half.localRotation(), math::AngleAxis(50, {1, 0, 0})));
}

TEST_F(TransformTweens, ScaleUniformAndPerAxis) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  b.SetLocalScale({1, 2, 3});
  tween::Scale(a, 3.0f, 1.0f).SetEase(Ease::Linear);
  tween::Scale(b, Vector3{3, 2, 1}, 1.0f).SetEase(Ease::Linear);
  world.Step(2);
  EXPECT_TRUE(Near(a.localScale(), Vector3(2)));
  // Each axis runs from its own start: 1 -> 3, 2 -> 2 and 3 -> 1 all meet at 2 halfway.
  EXPECT_TRUE(Near(b.localScale(), {2, 2, 2}));
  world.Step(2);
  EXPECT_TRUE(Near(b.localScale(), {3, 2, 1}));
}

// The punch offset as documented in transform_tweens.h.
float PunchZ(float punch, float e, int vibrato, float elasticity) {
  // The sine makes `vibrato` full swings while e goes from 0 to 1, and (1 - e) shrinks them to
  // nothing at the end. With punch 30 and vibrato 7, e = 1/28 is the first crest: 30 * 27/28,
  // about 28.9.
  float s = std::sin(2 * std::numbers::pi_v<float> * vibrato * e);
  // Elasticity scales the swing past the start alone. At e = 3/28 the sine is -1, so elasticity
  // 0.5 gives 30 * -0.5 * 25/28, about -13.4, and 0 gives no backward swing.
  if (s < 0) s *= elasticity;
  return punch * s * (1 - e);
}

TEST_F(TransformTweens, PunchRotationOscillatesAboutTheStartAndReturnsExactly) {
  // 1/64 is exact in binary, so 64 frames add up to exactly 1 s and the last one lands on the end
  // without rounding.
  world.delta = 1.0f / 64;
  struct Case {
    float elasticity;
  };
  for (Case c : {Case{1.0f}, Case{0.0f}, Case{0.5f}}) {
    SCOPED_TRACE("elasticity " + std::to_string(c.elasticity));
    Transform& t = Make("punched");
    const Quaternion start = math::FromEuler({10, 20, 0});
    t.SetLocalRotation(start);
    tween::PunchRotation(t, {0, 0, 30}, 1.0f, 7, c.elasticity);
    float lowest = 0, highest = 0;
    for (int frame = 1; frame <= 64; ++frame) {
      world.Step();
      // No ease was set on the punch, so the default ease shapes its progress, and the expected
      // curve has to be fed the same eased value.
      const float e = Evaluate(kDefaultEase, frame / 64.0f);
      const float z = PunchZ(30, e, 7, c.elasticity);
      // The offset is multiplied on the right of the start rotation, so it turns about the
      // object's own axes as they stand at the start.
      ASSERT_TRUE(SameRotation(t.localRotation(), start * math::FromEuler({0, 0, z}), 0.02f)) << "frame " << frame;
      lowest = std::min(lowest, z);
      highest = std::max(highest, z);
    }
    EXPECT_TRUE(SameRotation(t.localRotation(), start, 1e-4f));  // back on the start
    EXPECT_GT(highest, 15.0f);
    if (c.elasticity == 0) {
      EXPECT_EQ(lowest, 0.0f);  // never swings past the start
    } else {
      EXPECT_LT(lowest, -5.0f * c.elasticity);
    }
  }
}

TEST_F(TransformTweens, ValueTweensThroughAccessors) {
  float drag = 0.5f;
  Vector3 v{1, 1, 1};
  Color color{1, 0, 0, 1};
  Vector2 uv{0, 0};
  tween::To([&] { return drag; }, [&](float x) { drag = x; }, 1.8f, 1.0f).SetEase(Ease::Linear);
  tween::To([&] { return v; }, [&](Vector3 x) { v = x; }, Vector3{3, 1, -1}, 1.0f).SetEase(Ease::Linear);
  tween::To([&] { return color; }, [&](Color x) { color = x; }, Color{0, 0, 1, 0}, 1.0f).SetEase(Ease::Linear);
  tween::FromTo(Vector2{2, 2}, Vector2{4, 0}, [&](Vector2 x) { uv = x; }, 1.0f).SetEase(Ease::Linear);
  drag = 1.0f;  // read at the first update, not now
  world.Step(2);
  // From 1.0 to 1.8, halfway is 1.4. A start value read when the tween was created would have been
  // 0.5 and given 1.15.
  EXPECT_FLOAT_EQ(drag, 1.4f);
  EXPECT_TRUE(Near(v, {2, 1, 0}));
  EXPECT_EQ(color, (Color{0.5f, 0, 0.5f, 0.5f}));
  EXPECT_EQ(uv, (Vector2{3, 1}));
}

// Anything with Evaluate(float) -> float serves as an ease curve, like the
// animation system's AnimationCurve.
struct ThereAndBack {
  // Rises from 0 to 1 at p = 0.5 and falls back to 0 at p = 1, so a tween using it ends on its
  // start value.
  float Evaluate(float p) const { return 4 * p * (1 - p); }
};

TEST_F(TransformTweens, CustomEasesFromAFunctionOrACurve) {
  float byCurve = 0, byFunction = 0;
  tween::FromTo(0.0f, 8.0f, [&](float x) { byCurve = x; }, 1.0f).SetEase(ThereAndBack{});
  tween::FromTo(0.0f, 8.0f, [&](float x) { byFunction = x; }, 1.0f).SetEase([](float p) { return p * p * p * p; });
  world.Step(2);
  EXPECT_FLOAT_EQ(byCurve, 8.0f);
  // 0.5 to the fourth power is 0.0625, times 8 is 0.5.
  EXPECT_FLOAT_EQ(byFunction, 0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(byCurve, 8.0f * 0.75f);
  world.Step();
  // The final value also goes through the ease: the curve is 0 at p = 1, so the tween rests on 0
  // and not on its target of 8.
  EXPECT_FLOAT_EQ(byCurve, 0.0f);
  EXPECT_FLOAT_EQ(byFunction, 8.0f);
}

}  // namespace
