/*
 * Checks curve evaluation against values worked out by hand, and the rules by which a curve keeps
 * its keys. Evaluation is covered inside the key range, beyond it under each wrap mode used here,
 * and for curves with one key or none. The key tests edit a single curve step by step, so each
 * expectation there depends on the edits before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animation_curve.h"

using namespace engine;

namespace {

struct CurveCase {
  const char* name;
  AnimationCurve curve;
  float time;
  float expected;
};

TEST(AnimationCurveTest, PresetsAndWrapModes) {
  // Starts at 1, not 0, so wrapping has to count from the first key: the period is 3 - 1 = 2.
  AnimationCurve loop = AnimationCurve::Linear(1, 0, 3, 2);
  loop.preWrapMode = loop.postWrapMode = CurveWrapMode::Loop;
  AnimationCurve pingPong = AnimationCurve::Linear(0, 0, 1, 1);
  pingPong.postWrapMode = CurveWrapMode::PingPong;
  pingPong.preWrapMode = CurveWrapMode::PingPong;

  // Ping-pong over [0, 1] repeats every 2: 1.25 is 0.25 past the end and reads 0.75, while 2.25 is
  // on the way up again at 0.25.
  const CurveCase cases[] = {
      {"linear start", AnimationCurve::Linear(0, 2, 4, 10), 0, 2},
      {"linear quarter", AnimationCurve::Linear(0, 2, 4, 10), 1, 4},
      {"linear end", AnimationCurve::Linear(0, 2, 4, 10), 4, 10},
      {"clamped before", AnimationCurve::Linear(0, 2, 4, 10), -3, 2},
      {"clamped after", AnimationCurve::Linear(0, 2, 4, 10), 9, 10},
      {"ease middle is halfway", AnimationCurve::EaseInOut(0, 0, 2, 1), 1, 0.5f},
      // Hermite with zero tangents: 3s^2 - 2s^3 at s = 0.25.
      {"ease quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"constant", AnimationCurve::Constant(0, 1, 7), 0.6f, 7},
      {"step holds earlier key",
       AnimationCurve{Keyframe(0, 1, 0, AnimationCurve::kStepTangent), Keyframe(1, 5)}, 0.99f, 1},
      {"step reaches later key at its time",
       AnimationCurve{Keyframe(0, 1, 0, AnimationCurve::kStepTangent), Keyframe(1, 5)}, 1, 5},
      {"loop after end", loop, 4, 1},       // 4 -> 2 within [1, 3]
      {"loop before start", loop, 0, 1},    // 0 -> 2
      {"ping-pong going back", pingPong, 1.25f, 0.75f},
      {"ping-pong second lap", pingPong, 2.25f, 0.25f},
      {"ping-pong before start", pingPong, -0.25f, 0.25f},
      {"empty curve", AnimationCurve{}, 3, 0},
      {"single key", AnimationCurve{Keyframe(2, 4)}, -10, 4},
  };
  for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurveTest, TangentsShapeTheSegment) {
  // A cubic with value 0 -> 1 and slopes 2 and -1 over [0, 1]:
  // h00*0 + h10*2 + h01*1 + h11*(-1).
  AnimationCurve c{Keyframe(0, 0, 0, 2), Keyframe(1, 1, -1, 0)};
  for (float s : {0.1f, 0.3f, 0.5f, 0.8f}) {
    // The h00 term is dropped because the first value is 0. The sum reduces to 2s - s^3, for
    // example 0.875 at s = 0.5.
    float expected = 2 * (s * s * s - 2 * s * s + s) + (-2 * s * s * s + 3 * s * s) - (s * s * s - s * s);
    EXPECT_NEAR(c.Evaluate(s), expected, 1e-5f) << s;
  }
  // Slope at the start follows the out-tangent.
  float h = 1e-3f;
  EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0)) / h, 2.0f, 1e-2f);
}

TEST(AnimationCurveTest, KeysStaySortedAndDistinct) {
  // Given out of order and with time 1 twice, to test sorting and duplicates in the constructor.
  AnimationCurve c{Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10), Keyframe(1, 99)};
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c[0].time, 0);
  EXPECT_EQ(c[1].value, 10) << "the first key given at a time stays";
  EXPECT_EQ(c[2].time, 2);

  EXPECT_EQ(c.AddKey(Keyframe(1, 5)), -1) << "a second key at one time is refused";
  EXPECT_EQ(c.length(), 3);

  // AddKey(time, value) gives a key between neighbours the slope between them.
  int i = c.AddKey(0.5f, 5);
  // The new value 5 lies on the line from (0, 0) to (1, 10).
  ASSERT_EQ(i, 1);
  EXPECT_FLOAT_EQ(c[1].inTangent, 10.0f);  // (10 - 0) / (1 - 0)
  EXPECT_FLOAT_EQ(c[1].outTangent, 10.0f);

  // Moving a key past another re-sorts; moving onto a taken time is refused.
  EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 3);
  // The key from time 0 is now last, leaving times 0.5, 1, 2 and 3.
  EXPECT_EQ(c[0].time, 0.5f);
  EXPECT_EQ(c.MoveKey(0, Keyframe(2, 1)), -1);
  EXPECT_EQ(c[0].time, 0.5f) << "a refused move changes nothing";
  // Removes the key at 0.5, so the range now starts at 1.
  c.RemoveKey(0);
  EXPECT_EQ(c.length(), 3);
  EXPECT_FLOAT_EQ(c.startTime(), 1);
  EXPECT_FLOAT_EQ(c.endTime(), 3);
}

}  // namespace
