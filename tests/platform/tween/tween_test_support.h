#pragma once
// Shared pieces of the tween tests: a component that runs test code in its
// hooks, and small comparisons.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"
#include "tests/support/test_world.h"

namespace tween_test {

// Runs the given functions from its Update and LateUpdate, with the frame number.
class Script : public engine::Component {
 public:
  std::function<void(int)> onUpdate;
  std::function<void(int)> onLateUpdate;
  void Update() override {
    if (onUpdate) onUpdate(engine::Time::frameCount());
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate(engine::Time::frameCount());
  }
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline ::testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Two rotations within about `degrees` of each other (compared by
// components, which stays precise near 0 where an angle from acos does not).
inline ::testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b, float degrees = 0.01f) {
  engine::Vector4 va(a.x, a.y, a.z, a.w), vb(b.x, b.y, b.z, b.w);
  float distance = std::min(glm::length(va - vb), glm::length(va + vb));
  if (distance <= glm::radians(degrees) * 0.5f + 1e-6f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by about " << glm::degrees(distance * 2) << " degrees";
}

}  // namespace tween_test
