#include "platform/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"

namespace engine {

namespace {

constexpr float kEpsilon = 1e-6f;

// The part of `v` across `axis` (unit), normalised; zero when there is none.
Vector3 Across(Vector3 v, Vector3 axis) {
  Vector3 p = v - axis * glm::dot(v, axis);
  float len = glm::length(p);
  return len > kEpsilon ? p / len : Vector3(0);
}

Vector3 AnyPerpendicular(Vector3 axis) {
  Vector3 p = glm::cross(axis, std::abs(axis.y) < 0.9f ? math::kUp : math::kRight);
  return glm::normalize(p);
}

}  // namespace

Quaternion FromToRotation(Vector3 from, Vector3 to) {
  float lf = glm::length(from), lt = glm::length(to);
  if (lf < kEpsilon || lt < kEpsilon) return math::kIdentity;
  from /= lf;
  to /= lt;
  float d = glm::dot(from, to);
  if (d > 1 - 1e-7f) return math::kIdentity;
  if (d < -1 + 1e-6f) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(from));
  Vector3 c = glm::cross(from, to);
  return glm::normalize(Quaternion(1 + d, c.x, c.y, c.z));
}

bool SolveTwoBone(Transform& upper, Transform& lower, const Transform& end, Vector3 target, Vector3 bendDirection) {
  const Vector3 a = upper.position();
  const Vector3 b = lower.position();
  const Vector3 c = end.position();
  const float l1 = glm::length(b - a);
  const float l2 = glm::length(c - b);
  const Vector3 toTarget = target - a;
  const float d = glm::length(toTarget);
  if (l1 < kEpsilon || l2 < kEpsilon || d < kEpsilon) return false;
  const Vector3 dir = toTarget / d;
  const float reach = std::clamp(d, std::abs(l1 - l2), l1 + l2);

  // Plane of the solved limb: the target line and the bend direction.
  Vector3 bend = Across(bendDirection, dir);
  if (bend == Vector3(0)) bend = Across(b - a, dir);
  if (bend == Vector3(0)) bend = AnyPerpendicular(dir);

  // 1. Turn the whole limb, as it is, into that plane: its root-to-end line
  //    onto the target line, its knee side onto the bend side.
  Vector3 oldAxis = c - a;
  float oldLen = glm::length(oldAxis);
  oldAxis = oldLen > kEpsilon ? oldAxis / oldLen : glm::normalize(b - a);
  Vector3 oldBend = Across(b - a, oldAxis);
  if (oldBend == Vector3(0)) oldBend = Across(bend, oldAxis);
  if (oldBend == Vector3(0)) oldBend = AnyPerpendicular(oldAxis);
  Quaternion align = math::LookRotation(dir, bend) * glm::inverse(math::LookRotation(oldAxis, oldBend));
  upper.SetRotation(glm::normalize(align * upper.rotation()));

  // 2. Open or close the upper joint so that the middle joint lands where
  //    the bone lengths put it.
  float cosA = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.0f, 1.0f);
  float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  Vector3 middle = a + dir * (l1 * cosA) + bend * (l1 * sinA);
  upper.SetRotation(glm::normalize(FromToRotation(lower.position() - a, middle - a) * upper.rotation()));

  // 3. Point the lower bone at the (reachable) goal.
  Vector3 goal = a + dir * reach;
  Vector3 m = lower.position();
  lower.SetRotation(glm::normalize(FromToRotation(end.position() - m, goal - m) * lower.rotation()));
  return true;
}

}  // namespace engine
